// Must not compile: the core of rasters and orientation knows no picture format.
#include "imaging/core/raster.h"
#include "imaging/formats/picture_readers.h"

// Must not compile: the drawing surface knows nothing of the conversion above it.
#include "imaging/convert/convert.h"
#include "imaging/draw/surface.h"

// Must not compile: the readers know nothing of the drawing surface above them.
#include "imaging/draw/surface.h"
#include "imaging/formats/picture_readers.h"

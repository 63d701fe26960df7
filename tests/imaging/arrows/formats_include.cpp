// Must compile: what the reader table may use, reached as its own sources reach it.
#include "imaging/colour/colour_transform.h"
#include "imaging/core/raster.h"
#include "imaging/formats/picture_readers.h"
#include "imaging/jpeg/jpeg_reader.h"
#include "imaging/metadata/photo_segments.h"
#include "platform/text.h"

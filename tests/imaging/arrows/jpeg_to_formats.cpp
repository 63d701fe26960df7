// Must not compile: the JPEG codec knows nothing of the reader table above it.
#include "imaging/formats/picture_readers.h"
#include "imaging/jpeg/jpeg_reader.h"

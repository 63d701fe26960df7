// Must not compile: photo information knows nothing of the JPEG codec that carries it.
#include "imaging/jpeg/jpeg_markers.h"
#include "imaging/metadata/photo_segments.h"

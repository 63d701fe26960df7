// The tags of a TIFF image that say how its pixels are to be shown, read through the
// reader's own libtiff handle once that has opened the file, so the file is not parsed
// a second time.
#pragma once

#include "imaging/core/orientation.h"
#include "platform/text.h"

typedef struct tiff TIFF;

namespace bj::imaging {

// The current directory's orientation tag; upright when absent or out of range.
Orientation TiffOrientation(TIFF* tiff);

// The current directory's ICC profile; empty when it has none.
Bytes TiffIccProfile(TIFF* tiff);

}  // namespace bj::imaging

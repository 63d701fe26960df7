// The ICC profile that a PNG (iCCP chunk) or a TIFF (its ICC profile tag) carries, read
// through the reader's own library handle once that has read the header, so the file is
// not parsed a second time. A JPEG's profile comes with its photo segments
// (photo_segments.h).
#pragma once

#include <png.h>

#include "platform/text.h"

typedef struct tiff TIFF;

namespace bj::imaging {

// After png_read_info; empty when the file has no profile (or libpng refused it).
Bytes PngIccProfile(png_const_structrp png, png_inforp info);

// The current directory's profile; empty when it has none.
Bytes TiffIccProfile(TIFF* tiff);

}  // namespace bj::imaging

// The colours a PNG's chunks name, read through the reader's own libpng handle once
// that has read the header, so the file is not parsed a second time.
#pragma once

#include <png.h>

#include "platform/text.h"

namespace bj::imaging {

// After png_read_info: the profile that says what the picture's numbers mean, read as a
// browser reads them. The iCCP chunk's profile when there is one (and libpng took it);
// else none for an sRGB chunk; else, for a gAMA chunk, a profile of that gamma with the
// cHRM chunk's primaries and white (sRGB's without one), a grey profile for a grey
// picture. Empty when the numbers are sRGB's as they stand: no such chunk, a cHRM alone,
// an sRGB chunk, or the gAMA of 1/2.2 that editors write for sRGB (within libpng's
// threshold of no correction) with no cHRM or sRGB's own.
Bytes PngColourProfile(png_const_structrp png, png_inforp info);

}  // namespace bj::imaging

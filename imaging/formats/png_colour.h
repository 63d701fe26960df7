// The colours a PNG's chunks name, read through the reader's own libpng handle once
// that has read the header, so the file is not parsed a second time.
#pragma once

#include <png.h>

#include "platform/text.h"

namespace bj::imaging {

// After png_read_info: the iCCP chunk's profile; empty when the file has none (or
// libpng refused it).
Bytes PngIccProfile(png_const_structrp png, png_inforp info);

}  // namespace bj::imaging

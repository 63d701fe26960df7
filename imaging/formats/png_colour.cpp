#include "imaging/formats/png_colour.h"

#include <cstdint>
#include <new>

namespace bj::imaging {

Bytes PngIccProfile(png_const_structrp png, png_inforp info) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 size = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &size) == 0 || profile == nullptr ||
      size == 0) {
    return {};
  }
  try {
    return Bytes(profile, profile + size);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace bj::imaging

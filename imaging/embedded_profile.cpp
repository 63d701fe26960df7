/*
 * Asks libpng or libtiff for the ICC profile of an image whose header has been read, and copies
 * it, because the memory handed back belongs to the library's handle.
 */
#include "imaging/embedded_profile.h"

#include <cstdint>
#include <new>

#include "imaging/tiff_library.h"

namespace bj::imaging {

namespace {

// A failed allocation also gives an empty result, so callers cannot tell it from an image without
// a profile.
Bytes Copy(const void* data, std::size_t size) {
  if (data == nullptr || size == 0) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  try {
    return Bytes(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace

Bytes PngIccProfile(png_const_structrp png, png_inforp info) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 size = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &size) == 0) return {};
  return Copy(profile, size);
}

Bytes TiffIccProfile(TIFF* tiff) {
  std::uint32_t size = 0;
  void* profile = nullptr;
  const TiffLibrary* libtiff = Libtiff();
  if (libtiff == nullptr || libtiff->TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &profile) != 1) {
    return {};
  }
  return Copy(profile, size);
}

}  // namespace bj::imaging

/*
 * Reads the orientation and ICC profile of an already opened TIFF through the table from Libtiff,
 * turning a failed read into a neutral value: upright, or no profile.
 */
#include "imaging/formats/tiff_tags.h"

#include <cstdint>
#include <new>

#include "imaging/formats/tiff_library.h"

namespace bj::imaging {

Orientation TiffOrientation(TIFF* tiff) {
  const TiffLibrary* libtiff = Libtiff();
  std::uint16_t value = 1;
  if (libtiff == nullptr ||
      libtiff->TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &value) != 1) {
    return Orientation::kUpright;
  }
  return OrientationFromTag(value);
}

Bytes TiffIccProfile(TIFF* tiff) {
  std::uint32_t size = 0;
  void* profile = nullptr;
  const TiffLibrary* libtiff = Libtiff();
  if (libtiff == nullptr || libtiff->TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &profile) != 1 ||
      profile == nullptr || size == 0) {
    return {};
  }
  // libtiff owns this memory and frees it with the handle, so the profile is copied and outlives
  // TIFFClose.
  const auto* bytes = static_cast<const std::uint8_t*>(profile);
  try {
    return Bytes(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace bj::imaging

// HEIC/HEIF and AVIF pictures through libheif (HEVC through libde265, AV1 through dav1d
// or aom). The library is opened when the first such file is read, so a worker that
// converts a JPEG never loads it; where it is not installed, these files are pictures
// the program does not read.
#pragma once

#include <optional>
#include <span>

#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"
#include "imaging/metadata/photo_segments.h"

namespace bj::imaging {

// A file type box that names a HEIF brand (HEIC, HEIF, AVIF and their sequences).
bool IsHeif(std::span<const std::uint8_t> bytes);

// The primary picture as a phone shows it: libheif applies its turn, mirror and crop
// (an Exif Orientation beside them is not applied again), a grid of tiles comes whole,
// its colours are converted to sRGB through its ICC profile or from what its nclx box
// names (a deeper picture decoded at 16 bits and reduced to 8 after that), and alpha is
// blended onto white. RGB (3 channels). Depth maps, gain maps, thumbnails and further
// pictures of a sequence are not read. Empty on any failure, `failure` telling which.
std::optional<Raster> DecodeHeif(std::span<const std::uint8_t> bytes,
                                 DecodeFailure* failure = nullptr);

// The size DecodeHeif gives, from the file's boxes alone; nothing is decoded.
std::optional<PictureSize> ReadHeifSize(std::span<const std::uint8_t> bytes);

// The primary picture's Exif (from its TIFF header on, behind "Exif\0\0" as a JPEG holds
// it) and XMP (behind its signature); empty when it has none or libheif is missing.
PhotoSegments ReadHeifPhotoInfo(std::span<const std::uint8_t> bytes);

}  // namespace bj::imaging

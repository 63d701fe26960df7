// WebP pictures through libwebp, their ICC profile, Exif and XMP chunks through its
// demuxer. Both libraries are opened when the first WebP file is read, so a worker that
// converts a JPEG never loads them; where they are not installed, WebP files are
// pictures the program does not read.
#pragma once

#include <optional>
#include <span>

#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"
#include "imaging/metadata/photo_segments.h"

namespace bj::imaging {

// "RIFF", a size, "WEBP".
bool IsWebp(std::span<const std::uint8_t> bytes);

// The picture as a viewer shows it: RGB (3 channels), alpha blended onto white, colours
// converted to sRGB through its ICC profile, turned upright by its Exif Orientation. Of
// an animation, the first frame on its canvas. Empty on any failure, `failure` telling
// which.
std::optional<Raster> DecodeWebp(std::span<const std::uint8_t> bytes,
                                 DecodeFailure* failure = nullptr);

// The size DecodeWebp gives (upright), from the file's chunks alone; nothing is decoded.
std::optional<PictureSize> ReadWebpSize(std::span<const std::uint8_t> bytes);

// The Exif and XMP chunks as a JPEG holds them; empty when there are none.
PhotoSegments ReadWebpPhotoInfo(std::span<const std::uint8_t> bytes);

}  // namespace bj::imaging

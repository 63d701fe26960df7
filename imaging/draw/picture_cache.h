// Decoded pictures of the last files asked for, so that a job's size queries and its
// redraw decode the file once. Keyed by the file's identity (device, inode, size,
// modification and change times): a file that changes is a new key, so every answer
// is the one a fresh decode would give. Safe from several threads; holds at most two
// files.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"

namespace bj::imaging {

// The full size, or empty when the file is no picture (or cannot be read).
std::optional<PictureSize> CachedPictureSize(std::string_view path);

// The picture as DecodePicture (bytes, minWidth, minHeight) gives it; null when the
// file is no picture (or cannot be read).
std::shared_ptr<const Raster> CachedPicture(std::string_view path, int minWidth, int minHeight);

}  // namespace bj::imaging

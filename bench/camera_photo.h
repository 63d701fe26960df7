// Camera-sized photographs for the benchmarks, made from a real one: the middle of the
// photograph cut to the target's proportions and enlarged with the drawing surface's
// filter, with a fine grain for a camera's texture (an enlarged picture alone is
// smoother, and compresses far better, than any photograph).
#pragma once

#include <optional>
#include <string>

#include "imaging/core/raster.h"
#include "platform/text.h"

namespace bench {

// RGB pixels of width x height with grain of up to `grain` levels either way; empty when
// the photograph does not read as a colour JPEG.
std::optional<bj::imaging::Raster> CameraPixels(const std::string& photo, int width, int height,
                                                int grain);

// Written as a camera or an editor writes: libjpeg's defaults (4:2:0), at the quality,
// baseline or progressive.
bj::Bytes CameraJpeg(const bj::imaging::Raster& rgb, int quality, bool progressive);

// An 8-bit RGB PNG at zlib's default level.
bj::Bytes CameraPng(const bj::imaging::Raster& rgb);

}  // namespace bench

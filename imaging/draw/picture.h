// The picture loader: every format of the reader table (formats/picture_readers.h),
// recognised by content. Pictures are drawn on a Surface; see surface.h.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "imaging/core/raster.h"

namespace bj::imaging {

// A loaded picture, ready to be drawn: 1 grey, 3 RGB, or 4 RGBA channels, where alpha
// lets through what the picture is drawn over (an icon's mask, a GIF's transparent
// colour); a PNG's alpha is already blended onto white. The pixels are shared with
// the loader's cache and never change.
struct Picture {
  std::shared_ptr<const Raster> raster;
};
struct PictureDeleter {
  void operator()(Picture* picture) const;
};
using PictureHandle = std::unique_ptr<Picture, PictureDeleter>;

// The picture's size in pixels; 0 when the file cannot be read as a picture. A JPEG's
// comes from its header alone, so one whose scans turn out not to decode has a size
// although LoadPicture gives none; for every other format the two agree.
std::int32_t PictureWidth(std::string_view path);
std::int32_t PictureHeight(std::string_view path);

// None (nullptr) for an empty path, an unreadable file or one no reader knows.
PictureHandle LoadPicture(std::string_view path);
// The same, for bytes already in memory; with a minimum size, a JPEG comes at the
// smallest DCT scale still at least that large (as LoadPictureToCover).
PictureHandle LoadPictureFromBytes(std::span<const std::uint8_t> bytes, int minWidth = 0,
                                   int minHeight = 0);
// For drawing into a minWidth x minHeight rectangle: a JPEG comes at the smallest DCT
// scale still at least that large, so it may be smaller than the picture itself.
PictureHandle LoadPictureToCover(std::string_view path, int minWidth, int minHeight);
void UnloadPicture(PictureHandle picture);

}  // namespace bj::imaging

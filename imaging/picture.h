// The picture loader: BMP, JPEG, PNG, icon, cursor, GIF and PCX, recognised by
// content. Pictures are drawn on a Surface; see surface.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "imaging/raster.h"
#include "platform/text.h"

namespace bj::imaging {

// A loaded picture: 32-bit pixels ready to be drawn (alpha already blended onto white,
// an icon's mask applied as transparency).
struct Picture;
struct PictureDeleter {
  void operator()(Picture* picture) const;
};
using PictureHandle = std::unique_ptr<Picture, PictureDeleter>;

// The picture's size in pixels; 0 when the file cannot be read as a picture.
std::int32_t PictureWidth(std::string_view path);
std::int32_t PictureHeight(std::string_view path);

// None (nullptr) for an empty path, an unreadable file or one no reader knows.
PictureHandle LoadPicture(std::string_view path);
// The same, for bytes already in memory.
PictureHandle LoadPictureFromBytes(std::span<const std::uint8_t> bytes);
void UnloadPicture(PictureHandle picture);

}  // namespace bj::imaging

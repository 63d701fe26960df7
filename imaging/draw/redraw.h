// The redraw of a picture at a new size on the drawing surface: the steps both programs
// use to scale a picture down before converting it, and the preview to show it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "imaging/draw/surface.h"
#include "platform/text.h"

namespace bj::imaging {

// What the redraw found to draw.
enum class Redrawn {
  kPicture,         // the picture, stretched into the rectangle
  kDamagedPicture,  // the same, but its decoder filled in missing or corrupt data
  kNoPicture,       // nothing that decodes: the surface shows its background
  kNoSurface,       // the surface cannot be had at that size: nothing was done
};

// LoadPicture, SetSurfaceSize (width, then height), DrawPicture, UnloadPicture: the
// surface is left holding the redrawn picture. A JPEG is decoded only as large as the
// rectangle needs; an empty rectangle decodes nothing. Note the argument order: height
// before width.
Redrawn DrawRedrawn(Surface& surface, std::string_view path, int height, int width);
Redrawn DrawRedrawn(Surface& surface, std::span<const std::uint8_t> picture, int height, int width);

// DrawRedrawn, [beforeReadBack], ReadBackBitmap, ClearSurface: the redrawn picture as a
// 24-bit BMP file; empty when the surface cannot be had at that size. beforeReadBack
// lets the preview write its caption on the surface.
Bytes RedrawPicture(Surface& surface, std::string_view path, int height, int width,
                    const std::function<void(Surface&)>& beforeReadBack = {});
Bytes RedrawPicture(Surface& surface, std::span<const std::uint8_t> picture, int height, int width,
                    const std::function<void(Surface&)>& beforeReadBack = {});
// The same, telling in drawn what the redraw found to draw.
Bytes RedrawPicture(Surface& surface, std::span<const std::uint8_t> picture, int height, int width,
                    const std::function<void(Surface&)>& beforeReadBack, Redrawn& drawn);

}  // namespace bj::imaging

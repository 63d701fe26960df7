/*
 * Loads a picture from a path or from bytes, stretches it over the whole surface and, for
 * RedrawPicture, reads the result back as a bitmap. The path and bytes forms differ only in how
 * they load; both pass through Draw, whose Redrawn result decides whether ReadBack touches the
 * surface at all.
 */
#include "imaging/draw/redraw.h"

#include "imaging/draw/picture.h"

namespace bj::imaging {

namespace {

// The picture is decoded before the surface is sized, so when sizing fails the handle frees it on
// return.
Redrawn Draw(Surface& surface, PictureHandle picture, int height, int width) {
  if (!surface.SetSurfaceSize(width, height)) return Redrawn::kNoSurface;
  surface.DrawPicture(picture.get(), 0, 0, width, height);
  // Worked out before the unload, which gives the picture away; the null test must come first
  // because the damage flag is read through the handle.
  const Redrawn drawn = !picture                   ? Redrawn::kNoPicture
                        : picture->raster->damaged ? Redrawn::kDamagedPicture
                                                   : Redrawn::kPicture;
  UnloadPicture(std::move(picture));
  return drawn;
}

// LoadPicture passes zero minimums to ask for a picture without a target size, so an empty
// rectangle is stopped before it reaches the loader.
bool Drawable(int height, int width) { return width > 0 && height > 0; }

Bytes ReadBack(Surface& surface, Redrawn drawn, int height, int width,
               const std::function<void(Surface&)>& beforeReadBack) {
  if (drawn == Redrawn::kNoSurface) return {};
  // Whatever the callback draws must be on the surface before the pixels are copied out, and
  // clearing has to wait until after that.
  if (beforeReadBack) beforeReadBack(surface);
  Bytes bitmap = surface.ReadBackBitmap(width, height);
  surface.ClearSurface();
  return bitmap;
}

}  // namespace

Redrawn DrawRedrawn(Surface& surface, std::string_view path, int height, int width) {
  return Draw(surface, Drawable(height, width) ? LoadPictureToCover(path, width, height) : nullptr,
              height, width);
}

Redrawn DrawRedrawn(Surface& surface, std::span<const std::uint8_t> picture, int height,
                    int width) {
  return Draw(surface,
              Drawable(height, width) ? LoadPictureFromBytes(picture, width, height) : nullptr,
              height, width);
}

Bytes RedrawPicture(Surface& surface, std::string_view path, int height, int width,
                    const std::function<void(Surface&)>& beforeReadBack) {
  return ReadBack(surface, DrawRedrawn(surface, path, height, width), height, width,
                  beforeReadBack);
}

Bytes RedrawPicture(Surface& surface, std::span<const std::uint8_t> picture, int height, int width,
                    const std::function<void(Surface&)>& beforeReadBack) {
  Redrawn drawn = Redrawn::kNoPicture;
  return RedrawPicture(surface, picture, height, width, beforeReadBack, drawn);
}

// A bitmap comes back even when nothing decoded, showing the background alone; drawn is what tells
// that case from a real picture.
Bytes RedrawPicture(Surface& surface, std::span<const std::uint8_t> picture, int height, int width,
                    const std::function<void(Surface&)>& beforeReadBack, Redrawn& drawn) {
  drawn = DrawRedrawn(surface, picture, height, width);
  return ReadBack(surface, drawn, height, width, beforeReadBack);
}

}  // namespace bj::imaging

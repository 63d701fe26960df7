#include "imaging/surface.h"

namespace bj::imaging {

Bytes RedrawPicture(Surface& surface, std::string_view path, int height, int width,
                    const std::function<void(Surface&)>& beforeReadBack) {
  // Nothing is drawn into an empty rectangle, so such a picture is not even decoded;
  // otherwise a JPEG is decoded only as large as the rectangle needs.
  PictureHandle picture =
      width > 0 && height > 0 ? LoadPictureToCover(path, width, height) : nullptr;
  if (!surface.SetSurfaceSize(width, height)) return {};
  surface.DrawPicture(picture.get(), 0, 0, width, height);
  UnloadPicture(std::move(picture));
  if (beforeReadBack) beforeReadBack(surface);
  Bytes bitmap = surface.ReadBackBitmap(width, height);
  surface.ClearSurface();
  return bitmap;
}

}  // namespace bj::imaging

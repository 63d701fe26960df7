#include "imaging/draw/picture.h"

#include "imaging/draw/picture_cache.h"
#include "imaging/formats/picture_readers.h"

namespace bj::imaging {

namespace {

PictureHandle Wrap(std::shared_ptr<const Raster> raster) {
  if (!raster) return nullptr;
  return PictureHandle(new Picture{std::move(raster)});
}

}  // namespace

void PictureDeleter::operator()(Picture* picture) const { delete picture; }

// The loader's own BMP reader covers every BMP a platform file reader would take, so a
// file the loader refuses has no size.
std::int32_t PictureWidth(std::string_view path) {
  const auto size = CachedPictureSize(path);
  return size ? size->width : 0;
}

std::int32_t PictureHeight(std::string_view path) {
  const auto size = CachedPictureSize(path);
  return size ? size->height : 0;
}

PictureHandle LoadPicture(std::string_view path) { return LoadPictureToCover(path, 0, 0); }

PictureHandle LoadPictureToCover(std::string_view path, int minWidth, int minHeight) {
  if (path.empty()) return nullptr;
  return Wrap(CachedPicture(path, minWidth, minHeight));
}

PictureHandle LoadPictureFromBytes(std::span<const std::uint8_t> bytes, int minWidth,
                                   int minHeight) {
  auto decoded = DecodePicture(bytes, {minWidth, minHeight});
  if (!decoded) return nullptr;
  return Wrap(std::make_shared<const Raster>(std::move(*decoded)));
}

void UnloadPicture(PictureHandle picture) { picture.reset(); }

}  // namespace bj::imaging

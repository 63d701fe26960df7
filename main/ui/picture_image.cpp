#include "main/ui/picture_image.h"

#include <algorithm>
#include <memory>

#include "imaging/draw/picture.h"

namespace bj::ui {

namespace {

void ReleaseRaster(void* raster) { delete static_cast<std::shared_ptr<const imaging::Raster>*>(raster); }

}  // namespace

QImage ImageFromBytes(const Bytes& imageFile, QSize cover) {
  if (imageFile.empty()) return {};
  const imaging::PictureHandle picture =
      imaging::LoadPictureFromBytes(imageFile, std::max(cover.width(), 0), std::max(cover.height(), 0));
  if (!picture || !picture->raster) return {};
  const imaging::Raster& raster = *picture->raster;
  QImage::Format format;
  switch (raster.channels) {
    case 1: format = QImage::Format_Grayscale8; break;
    case 3: format = QImage::Format_RGB888; break;
    case 4: format = QImage::Format_RGBA8888; break;
    default: return {};
  }
  // The image shares the loader's pixels (which never change) instead of copying
  // them; the last image to let go releases them.
  auto* keep = new std::shared_ptr<const imaging::Raster>(picture->raster);
  return QImage(raster.pixels.data(), raster.width, raster.height,
                static_cast<qsizetype>(raster.width) * raster.channels, format, ReleaseRaster,
                keep);
}

}  // namespace bj::ui

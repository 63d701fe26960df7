/*
 * Paints the attached surface's own pixels unscaled from the top-left corner.
 */
#include "main/ui/canvas.h"

#include <QImage>
#include <QPainter>

namespace bj::ui {

Canvas::Canvas(const ControlLayout& /*entry*/, QWidget* parent) : QWidget(parent) {}

void Canvas::Attach(imaging::Surface* surface) {
  surface_ = surface;
  update();
}

void Canvas::paintEvent(QPaintEvent* /*event*/) {
  if (surface_ == nullptr) return;
  // Wraps the pixels without copying; rows are width * 4 bytes, so 100 pixels stride 400.
  const QImage view(reinterpret_cast<const uchar*>(surface_->pixels()), surface_->width(),
                    surface_->height(), static_cast<qsizetype>(surface_->width()) * 4, QImage::Format_RGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, view);
}

}  // namespace bj::ui

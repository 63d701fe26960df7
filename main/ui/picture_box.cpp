#include "main/ui/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "main/ui/picture_image.h"

namespace bj::ui {

PictureBox::PictureBox(const ControlLayout& /*entry*/, QWidget* parent, EventSink sink)
    : QWidget(parent), sink_(std::move(sink)) {}

void PictureBox::SetPicture(const Bytes& imageFile) {
  bytes_ = imageFile;
  // Decoded once here, only as large as the box shows it, so painting only scales.
  image_ = ImageFromBytes(bytes_, size() * devicePixelRatio());
  update();
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), image_);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) sink_(Event::LeftButtonReleased, 0);
}

}  // namespace bj::ui

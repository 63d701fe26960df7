/*
 * Chooses between a text and a picture when painting, and the text wins while it is not empty.
 * SetPicture therefore clears the text, while WriteText leaves the picture and its bytes in place.
 */
#include "main/ui/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "main/toolkit/qt_text.h"
#include "main/ui/picture_image.h"

namespace bj::ui {

PictureBox::PictureBox(const ControlLayout& /*entry*/, QWidget* parent, EventSink sink)
    : QWidget(parent), sink_(std::move(sink)) {}

void PictureBox::WriteText(std::string_view text) {
  text_.assign(text);
  update();
}

void PictureBox::SetPicture(const Bytes& imageFile) {
  text_.clear();
  // Kept even when decoding fails. The decode below aims at device pixels: a 306 by 196 box at
  // ratio 2 asks for 612 by 392.
  bytes_ = imageFile;
  // Decoded once here, only as large as the box shows it, so painting only scales.
  image_ = ImageFromBytes(bytes_, size() * devicePixelRatio());
  update();
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
  if (!text_.empty()) {
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, ToQString(text_));
    return;
  }
  // Reached with no picture set or with bytes that could not be decoded; the box then draws
  // nothing.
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

#include "main/ui/scrolling_picture.h"

#include <QPixmap>

#include "main/ui/picture_image.h"

namespace bj::ui {

ScrollingPicture::ScrollingPicture(QWidget* parent) : QScrollArea(parent), view_(new QLabel(this)) {
  setFrameShape(QFrame::NoFrame);
  setAlignment(Qt::AlignCenter);
  // The view keeps the picture's size; the scroll area never stretches it.
  setWidgetResizable(false);
  setWidget(view_);
}

void ScrollingPicture::SetPicture(const Bytes& imageFile) {
  bytes_ = imageFile;
  view_->setPixmap(QPixmap::fromImage(ImageFromBytes(bytes_)));
  view_->adjustSize();
}

}  // namespace bj::ui

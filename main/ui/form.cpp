#include "main/ui/form.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <utility>

#include "main/ui/picture_image.h"
#include "main/ui/qt_text.h"

namespace bj::ui {

namespace {

constexpr Qt::WindowFlags kFixedFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint;

}  // namespace

Form::Form(std::string_view caption, int outerWidth, int outerHeight, QWidget* owner)
    : QWidget(owner, kFixedFrame) {
  setWindowTitle(ToQString(caption));
  setFixedSize(std::max(0, outerWidth - kFrameLeft - kFrameRight),
               std::max(0, outerHeight - kFrameTop - kFrameBottom));
}

void Form::SetOuterWidth(int width) {
  setFixedSize(std::max(0, width - kFrameLeft - kFrameRight), height());
}

void Form::SetOuterHeight(int height) {
  setFixedSize(width(), std::max(0, height - kFrameTop - kFrameBottom));
}

void Form::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  move(area.x() + (area.width() - OuterWidth()) / 2,
       area.y() + (area.height() - OuterHeight()) / 2);
}

void Form::SetBackgroundPicture(const Bytes& imageFile) {
  background_ = imageFile;
  backgroundImage_ = ImageFromBytes(background_);
  update();
}

void Form::closeEvent(QCloseEvent* event) {
  if (closing_) closing_();
  event->accept();
}

void Form::keyPressEvent(QKeyEvent* event) {
  if (escapeCloses_ && event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Form::SetDropHandler(DropHandler handler) {
  drop_ = std::move(handler);
  setAcceptDrops(static_cast<bool>(drop_));
}

void Form::dragEnterEvent(QDragEnterEvent* event) {
  if (drop_ && event->mimeData()->hasUrls() && drop_(event->mimeData()->urls(), false)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void Form::dragMoveEvent(QDragMoveEvent* event) {
  if (drop_ && event->mimeData()->hasUrls() && drop_(event->mimeData()->urls(), false)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void Form::dropEvent(QDropEvent* event) {
  if (drop_ && event->mimeData()->hasUrls() && drop_(event->mimeData()->urls(), true)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void Form::paintEvent(QPaintEvent* /*event*/) {
  if (firstFrame_) {
    QMetaObject::invokeMethod(this, std::exchange(firstFrame_, {}), Qt::QueuedConnection);
  }
  if (backgroundImage_.isNull()) return;
  QSize size = backgroundImage_.size();
  if (size.width() > width() || size.height() > height()) {
    size.scale(this->size(), Qt::KeepAspectRatio);
  }
  const QRect target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                     size.height());
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, backgroundImage_);
}

}  // namespace bj::ui

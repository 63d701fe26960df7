/*
 * Turns outer-frame sizes into the client sizes Qt works with, and answers Qt's window events
 * through handlers set from outside. The size stays fixed until AllowGrowing records it in
 * grownFrom_; from then on resizing only goes upward from that size, and resizeEvent places the
 * followers again. Handlers left unset are skipped.
 */
#include "main/ui/form.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "main/toolkit/qt_text.h"
#include "main/ui/scrolling_picture.h"

namespace bj::ui {

namespace {

// CustomizeWindowHint turns off the default title bar hints, so the window has just the ones
// listed here, with no maximise button.
constexpr Qt::WindowFlags kFixedFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint;

// Where an edge laid out at start, length long, goes when the window gains room.
void FollowEdge(Follow follow, int room, int& start, int& length) {
  switch (follow) {
    case Follow::Stretch:
      length += room;
      break;
    case Follow::Move:
      start += room;
      break;
    case Follow::Stay:
      break;
  }
}

}  // namespace

Form::Form(std::string_view caption, int outerWidth, int outerHeight, QWidget* owner)
    : QWidget(owner, kFixedFrame) {
  setWindowTitle(ToQString(caption));
  // An outer size of 500 by 300 gives a client area of 494 by 272; a size smaller than the frame
  // gives 0, not a negative size.
  setFixedSize(std::max(0, outerWidth - kFrameLeft - kFrameRight),
               std::max(0, outerHeight - kFrameTop - kFrameBottom));
}

void Form::SetOuterWidth(int width) {
  const int client = std::max(0, width - kFrameLeft - kFrameRight);
  // setFixedSize would pin the minimum and maximum again and end the user's resizing, so a window
  // let grow is only resized.
  if (grownFrom_) {
    resize(std::max(client, grownFrom_->width()), height());
  } else {
    setFixedSize(client, height());
  }
}

void Form::SetOuterHeight(int height) {
  const int client = std::max(0, height - kFrameTop - kFrameBottom);
  if (grownFrom_) {
    resize(width(), std::max(client, grownFrom_->height()));
  } else {
    setFixedSize(width(), client);
  }
}

void Form::AllowGrowing() {
  // The present size must be the intended smallest one. setFixedSize made minimum and maximum
  // equal, so the maximum has to be lifted. Changing the window flags hides a visible window, so
  // call this before showing it.
  grownFrom_ = size();
  setMinimumSize(size());
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
}

void Form::FollowGrowth(QWidget* widget, Follow width, Follow height) {
  // The geometry is recorded now, so place the widget first and call this while the window still
  // has its smallest size.
  followers_.push_back({widget, widget->geometry(), width, height});
}

void Form::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!grownFrom_) return;
  // Room is measured from the smallest size and applied to the recorded geometry, so repeated
  // resizes do not add up. With 100 pixels gained, a widget at 10 and 200 wide becomes 300 wide
  // under Stretch, or moves to 110 under Move.
  const int wider = std::max(0, width() - grownFrom_->width());
  const int taller = std::max(0, height() - grownFrom_->height());
  for (const Follower& follower : followers_) {
    // The QPointer turns null when its widget is destroyed.
    if (!follower.widget) continue;
    int left = follower.laidOut.x();
    int top = follower.laidOut.y();
    int width = follower.laidOut.width();
    int height = follower.laidOut.height();
    FollowEdge(follower.width, wider, left, width);
    FollowEdge(follower.height, taller, top, height);
    follower.widget->setGeometry(left, top, width, height);
  }
}

void Form::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  move(area.x() + (area.width() - OuterWidth()) / 2,
       area.y() + (area.height() - OuterHeight()) / 2);
}

Bytes Form::Picture() const { return picture_ == nullptr ? Bytes() : picture_->Picture(); }

void Form::SetPicture(const Bytes& imageFile) {
  if (picture_ == nullptr) {
    picture_ = new ScrollingPicture(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);  // the window keeps its own size
    layout->addWidget(picture_);
    picture_->show();
    // Arrow keys and Page Up/Down scroll it; Esc goes on to the window.
    picture_->setFocus();
  }
  picture_->SetPicture(imageFile);
}

void Form::closeEvent(QCloseEvent* event) {
  // The handler cannot keep the window open: the event is accepted whatever it does.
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
  // An empty handler turns drops off again.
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
  // Asked again on each move, so the handler's answer with drop false should be quick and change
  // nothing.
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
    // The exchange empties firstFrame_, so later paints post nothing. The queued call runs from
    // the event loop after this paint, and is dropped if the form is destroyed first.
    QMetaObject::invokeMethod(this, std::exchange(firstFrame_, {}), Qt::QueuedConnection);
  }
}

}  // namespace bj::ui

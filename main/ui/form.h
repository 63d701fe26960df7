// A top-level window with a fixed frame: title bar with system menu, minimise and
// close buttons, no maximise button, not resizable by the user, unless it is let grow
// (AllowGrowing): then it has a maximise button too. Sizes and positions
// are those of the outer frame; the client area is smaller by a fixed frame allowance
// (the same on every platform, so that layouts made for the outer size hold whether
// or not a window manager draws a frame). A window may carry a picture, which fills
// its client area at the picture's own size, with scroll bars where the window is
// smaller (ScrollingPicture).
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "main/ui/control_layout.h"
#include "platform/text.h"

namespace bj::ui {

class ScrollingPicture;

// The frame allowance: left and right border, title bar plus top border, bottom border.
inline constexpr int kFrameLeft = 3;
inline constexpr int kFrameRight = 3;
inline constexpr int kFrameTop = 25;
inline constexpr int kFrameBottom = 3;

class Form final : public QWidget {
  Q_OBJECT

 public:
  // With an owner the window stays above it and closes with it.
  Form(std::string_view caption, int outerWidth, int outerHeight, QWidget* owner);

  int OuterLeft() const { return pos().x(); }
  int OuterTop() const { return pos().y(); }
  int OuterWidth() const { return width() + kFrameLeft + kFrameRight; }
  int OuterHeight() const { return height() + kFrameTop + kFrameBottom; }
  void SetOuterLeft(int left) { move(left, OuterTop()); }
  void SetOuterTop(int top) { move(OuterLeft(), top); }
  // The outer size: fixed, or for a window let grow its size, kept no smaller than its
  // minimum.
  void SetOuterWidth(int width);
  void SetOuterHeight(int height);
  void CentreOnScreen();

  // Lets the user resize and maximise the window, its present size the smallest. The
  // controls that follow its growth take or move by the room it gains beyond that size.
  void AllowGrowing();
  // widget (a control of the window itself, where it is laid out) follows the window's
  // growth in width and in height as said.
  void FollowGrowth(QWidget* widget, Follow width, Follow height);

  // Empty while no picture has been set.
  Bytes Picture() const;
  void SetPicture(const Bytes& imageFile);

  // Runs when the window is about to close, before it goes away.
  void SetClosingHandler(std::function<void()> closing) { closing_ = std::move(closing); }
  void SetEscapeCloses(bool escapeCloses) { escapeCloses_ = escapeCloses; }
  // Decides on the local files and folders dragged over the window (drop false) and
  // takes them when they are dropped (drop true); a drag it refuses, or one that
  // carries anything else, is not accepted, so the cursor shows it cannot drop.
  using DropHandler = std::function<bool(const QList<QUrl>& urls, bool drop)>;
  void SetDropHandler(DropHandler handler);
  // Runs once, on the window thread, after the window's first frame: posted from its
  // first paint, so that the frame is finished and handed to the display first.
  void SetFirstFrameHandler(std::function<void()> firstFrame) {
    firstFrame_ = std::move(firstFrame);
  }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  ScrollingPicture* picture_ = nullptr;  // made with the first picture
  std::function<void()> closing_;
  std::function<void()> firstFrame_;
  bool escapeCloses_ = false;
  DropHandler drop_;

  struct Follower {
    QPointer<QWidget> widget;
    QRect laidOut;
    Follow width;
    Follow height;
  };
  std::vector<Follower> followers_;
  std::optional<QSize> grownFrom_;  // the smallest size, once the window may grow
};

}  // namespace bj::ui

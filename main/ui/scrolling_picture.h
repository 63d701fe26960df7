// A picture shown at its own size, never scaled: where the window is smaller than the
// picture (a photograph larger than the screen), scroll bars reach the rest. Holds the
// bytes of the image file exactly as they were set; bytes that are no picture show
// nothing but are still held and read back.
#pragma once

#include <QLabel>
#include <QScrollArea>

#include "platform/text.h"

namespace bj::ui {

class ScrollingPicture final : public QScrollArea {
  Q_OBJECT

 public:
  explicit ScrollingPicture(QWidget* parent);

  const Bytes& Picture() const { return bytes_; }
  void SetPicture(const Bytes& imageFile);

 private:
  Bytes bytes_;
  QLabel* view_;
};

}  // namespace bj::ui

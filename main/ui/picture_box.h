// Picture box: holds the bytes of an image file exactly as they were set and shows the
// picture stretched to fill the box. Bytes that are no picture show nothing but are
// still held and read back. A text written to the box shows, centred, where a picture
// would be, until a picture is set.
#pragma once

#include <QImage>
#include <QWidget>

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class PictureBox final : public QWidget, public Control {
  Q_OBJECT

 public:
  PictureBox(const ControlLayout& entry, QWidget* parent, EventSink sink);

  QWidget* Widget() override { return this; }
  Text ReadText() const override { return text_; }
  void WriteText(std::string_view text) override;
  const Bytes& Picture() const { return bytes_; }
  void SetPicture(const Bytes& imageFile);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Bytes bytes_;
  QImage image_;
  Text text_;
  EventSink sink_;
};

}  // namespace bj::ui

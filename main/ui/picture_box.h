// Picture box: holds the bytes of an image file exactly as they were set and shows the
// picture stretched to fill the box. Bytes that are no picture show nothing but are
// still held and read back.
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
  const Bytes& Picture() const { return bytes_; }
  void SetPicture(const Bytes& imageFile);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Bytes bytes_;
  QImage image_;
  EventSink sink_;
};

}  // namespace bj::ui

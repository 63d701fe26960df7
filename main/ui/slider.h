// Horizontal slider with a tick below every unit, moved one unit per key or page
// step. Raises left-button-released once the release has moved the thumb.
#pragma once

#include <QSlider>

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class Slider final : public QSlider, public Control {
  Q_OBJECT

 public:
  Slider(const ControlLayout& entry, QWidget* parent, EventSink sink);

  QWidget* Widget() override { return this; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  EventSink sink_;
};

}  // namespace bj::ui

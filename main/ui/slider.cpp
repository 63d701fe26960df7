/*
 * Sets a slider up from its layout entry and reports a left-button release to the sink, after
 * QSlider has handled the event.
 */
#include "main/ui/slider.h"

#include <QMouseEvent>

namespace bj::ui {

Slider::Slider(const ControlLayout& entry, QWidget* parent, EventSink sink)
    : QSlider(Qt::Horizontal, parent), sink_(std::move(sink)) {
  // The range goes first: under Qt's default of 0 to 99, a position of 150 would be cut to 99.
  setRange(entry.minimum, entry.maximum);
  setValue(entry.position);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(1);
  setSingleStep(1);
  setPageStep(1);
}

void Slider::mouseReleaseEvent(QMouseEvent* event) {
  const bool left = event->button() == Qt::LeftButton;
  QSlider::mouseReleaseEvent(event);
  if (left) sink_(Event::LeftButtonReleased, 0);
}

}  // namespace bj::ui

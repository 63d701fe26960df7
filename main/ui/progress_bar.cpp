/*
 * Takes range and start value from the layout entry. The range is set first because QProgressBar
 * ignores values outside it.
 */
#include "main/ui/progress_bar.h"

namespace bj::ui {

ProgressBar::ProgressBar(const ControlLayout& entry, QWidget* parent) : QProgressBar(parent) {
  setRange(entry.minimum, entry.maximum);
  setValue(entry.position);
  setTextVisible(true);
}

}  // namespace bj::ui

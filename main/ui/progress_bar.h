// The batch's progress bar: how many of the batch's files are finished, drawn as a
// bar with the percentage on it.
#pragma once

#include <QProgressBar>

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class ProgressBar final : public QProgressBar, public Control {
  Q_OBJECT

 public:
  ProgressBar(const ControlLayout& entry, QWidget* parent);
  QWidget* Widget() override { return this; }
};

}  // namespace bj::ui

// Group box: a frame with an optional centred caption, filled with its background
// colour so that it hides whatever lies beneath it.
#pragma once

#include <QGroupBox>

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class GroupBox final : public QGroupBox, public Control {
  Q_OBJECT

 public:
  GroupBox(const ControlLayout& entry, QWidget* parent);

  QWidget* Widget() override { return this; }
  Text ReadText() const override;
  void WriteText(std::string_view text) override;
};

}  // namespace bj::ui

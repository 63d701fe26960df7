// Check box. Only the user's clicks raise clicked; the program's writes of the state
// raise nothing.
#pragma once

#include <QCheckBox>

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class CheckBox final : public QCheckBox, public Control {
  Q_OBJECT

 public:
  CheckBox(const ControlLayout& entry, QWidget* parent, EventSink sink);

  QWidget* Widget() override { return this; }
  Text ReadText() const override;
  void WriteText(std::string_view text) override;

 private:
  EventSink sink_;
};

}  // namespace bj::ui

// Push button with a centred caption; raises clicked.
#pragma once

#include <QPushButton>

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class Button final : public QPushButton, public Control {
  Q_OBJECT

 public:
  Button(const ControlLayout& entry, QWidget* parent, EventSink sink);

  QWidget* Widget() override { return this; }
  Text ReadText() const override;
  void WriteText(std::string_view text) override;

 private:
  EventSink sink_;
};

}  // namespace bj::ui

// Makes the control a layout entry describes, placed, styled and in its start state.
#pragma once

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

// The control's widget is owned by parent.
Control* CreateControl(const ControlLayout& entry, QWidget* parent, EventSink sink);

}  // namespace bj::ui

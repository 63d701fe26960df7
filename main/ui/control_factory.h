// Makes the control a layout entry describes, placed, styled and in its start state.
#pragma once

#include "main/ui/control.h"
#include "main/ui/control_spec.h"

namespace bj::ui {

// The control's widget is owned by parent.
Control* CreateControl(const ControlSpec& spec, QWidget* parent, EventSink sink);

}  // namespace bj::ui

// Fonts and colours of a control as its layout gives them.
#pragma once

#include "main/ui/control_spec.h"

class QWidget;

namespace bj::ui {

// Font (size, weight, face over the application font) and text/background colours.
void ApplyControlStyle(QWidget& widget, const ControlSpec& spec);

}  // namespace bj::ui

// Fonts and colours of a control as its layout gives them.
#pragma once

#include "main/ui/control_layout.h"

class QWidget;

namespace bj::ui {

// Font (size, weight, face over the application font) and text/background colours.
void ApplyControlStyle(QWidget& widget, const ControlLayout& entry);

}  // namespace bj::ui

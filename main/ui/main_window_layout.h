// The main window as laid out: caption, outer size, every control in layout order,
// and the hidden list menu.
#pragma once

#include "main/ui/qt_toolkit.h"

namespace bj::ui {

WindowLayout MainWindowLayout();

}  // namespace bj::ui

/*
 * Translates a Qt key event into the integer codes the handlers compare: letters, digits and
 * function keys by their offset within a range, the rest through a switch.
 */
#include "main/ui/key_code.h"

#include <QKeyEvent>

namespace bj::ui {

int KeyCodeOf(const QKeyEvent& event) {
  const int key = event.key();
  // Qt reports the same key with or without Shift, so "a" and "A" both give 65.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  // A 5 gives 53 from the main row and 101 from the number pad.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    // The number pad has codes of its own.
    if (event.modifiers() & Qt::KeypadModifier) return 96 + (key - Qt::Key_0);
    return '0' + (key - Qt::Key_0);
  }
  // F5 gives 112 + 4 = 116.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Minus: return 189;
    default: return 0;
  }
}

}  // namespace bj::ui

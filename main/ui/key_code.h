// Key codes as the program's handlers compare them (13 for Enter, 27 for Esc, 'A' to
// 'Z' and '0' to '9' for the letter and digit keys).
#pragma once

class QKeyEvent;

namespace bj::ui {

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

// 0 for keys the program has no code for.
int KeyCodeOf(const QKeyEvent& event);

}  // namespace bj::ui

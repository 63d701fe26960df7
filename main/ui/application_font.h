// The application font: the face that has the glyphs of the program's Chinese texts,
// at the size at which every label's text fits its laid-out box.
#pragma once

namespace bj::ui {

inline constexpr int kApplicationFontPixels = 11;
// The face that has the glyphs of the program's Chinese texts.
inline constexpr char kChineseFontFamily[] = "WenQuanYi Micro Hei";

// Call after the QApplication exists and before any window is built.
void UseApplicationFont();

}  // namespace bj::ui

// Writes one line of text onto a drawing surface in black on a transparent background,
// in the application font, with the line's top-left corner at (x, y). An empty text
// draws nothing. The preview reaches Qt's text rendering only through this.
#pragma once

#include <string_view>

#include "imaging/draw/surface.h"

namespace bj::ui {

void DrawCaptionOnSurface(imaging::Surface& surface, int x, int y, std::string_view text);

}  // namespace bj::ui

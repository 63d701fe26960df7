// The quality box holds what the quality slider can show, 10 to 99. The encoder takes
// 1 to 100 only, so a typed 150 would otherwise fail every file of every later batch
// ("编码参数错误") while the slider shows something else.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace bj::engine {

// The text the quality box settles to once the user leaves it, and at start for a
// stored text: a text without a number of two digits or more gives the default "60"
// (as a box left empty or holding one digit always has); a number outside 10 to 99
// becomes the nearest end of the range; any other text becomes its number.
Text SettledQualityText(std::string_view text);

}  // namespace bj::engine

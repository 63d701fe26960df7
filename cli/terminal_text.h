// The program's texts are GB18030 inside; what it writes to a terminal, a pipe or a
// generated file is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace bj::cli {

// A text that cannot be converted keeps its ASCII bytes and shows U+FFFD for the rest.
std::string TerminalText(std::string_view text);

}  // namespace bj::cli

// A row's status as the list shows it. The messages of the workers and the engine are
// data and stay Chinese; the list shows what they report, by its result code, in the
// window's language.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace bj::ui {

// message itself under a Chinese locale; a message no worker or engine gives, as it is.
Text ShownStatus(std::string_view message);

}  // namespace bj::ui

// The one place where program texts (GB18030) and Qt strings meet.
#pragma once

#include <QString>

#include "platform/text.h"

namespace bj::ui {

// A text that is not valid GB18030 shows as the empty string rather than as garbage.
QString ToQString(std::string_view text);
Text FromQString(const QString& string);

}  // namespace bj::ui

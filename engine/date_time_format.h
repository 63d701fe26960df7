// Dates and times as the window caption shows them, in the program's own pictures:
// yyyy MM dd for the date, hh (12-hour) HH (24-hour) mm ss for the time.
#pragma once

#include <optional>
#include <string_view>

#include "platform/text.h"

namespace bj::engine {

struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  int hour = 0;   // 0-23
  int minute = 0;
  int second = 0;
};

// The current local date and time.
LocalDateTime NowLocal();

// Whether a C library time format (the locale's T_FMT) shows the hour on the 24-hour
// clock: it uses %H, %k, %R or %T.
bool TimeFormatIs24Hour(std::string_view timeFormat);

// The same question for the user's LC_TIME; a locale that cannot be loaded counts as
// the C locale, which uses the 24-hour clock.
bool UserClockIs24Hour();

// style 0-3 picks the separators (anything else is 0); part 1 date, 2 month and day,
// 3 time, 4 hour and minute, 5 minute and second, anything else date and time. The
// hour is shown on the 24-hour clock when use24Hour, else on the 12-hour clock
// without an AM/PM marker. An impossible date or time gives the empty text.
Text FormatDateTime(std::optional<LocalDateTime> value, int style, int part, bool use24Hour);

// As above with the current time when value is empty and the user's clock.
Text FormatDateTime(std::optional<LocalDateTime> value, int style, int part);

}  // namespace bj::engine

/*
 * Turns a date and time into text by walking a picture string and replacing each field with
 * zero-padded digits. FormatDateTime refuses impossible values, picks a date side and a time side
 * from the style table, switches the time side to the 24-hour clock if asked, and joins the two
 * formatted sides. The overload without use24Hour asks the user's locale on each call, so no state
 * is kept between calls.
 */
#include "engine/date_time_format.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstdio>
#include <ctime>

namespace bj::engine {

namespace {

struct StyleFormats {
  std::string_view date;
  std::string_view time;
  std::string_view monthDay;
  std::string_view hourMinute;
  std::string_view minuteSecond;
};

// The blank that ends the first three date pictures separates date from time when both are shown.
// The last style has none, so its two sides run together as yyyyMMddhhmmss.
constexpr std::array<StyleFormats, 4> kStyles = {{
    {"yyyy年MM月dd日 ", "hh时mm分ss秒", "MM月dd日", "hh时mm分", "mm分ss秒"},
    {"yyyy-MM-dd ", "hh:mm:ss", "MM-dd", "hh:mm", "mm:ss"},
    {"yyyy/MM/dd ", "hh/mm/ss", "MM/dd", "hh/mm", "mm/ss"},
    {"yyyyMMdd", "hhmmss", "MMdd", "hhmm", "mmss"},
}};

// A side whose format is this short is left empty.
constexpr std::size_t kShortestFormat = 3;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsValid(const LocalDateTime& v) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (v.year < 1 || v.year > 9999 || v.month < 1 || v.month > 12) return false;
  // The bool adds one day to a leap February: 29 days in 2024, but 28 in 1900.
  const int days =
      kDays[static_cast<std::size_t>(v.month - 1)] + (v.month == 2 && IsLeapYear(v.year));
  return v.day >= 1 && v.day <= days && v.hour >= 0 && v.hour <= 23 && v.minute >= 0 &&
         v.minute <= 59 && v.second >= 0 && v.second <= 59;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void AppendNumber(Text& out, int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  out += buffer;
}

Text FormatPicture(std::string_view picture, const LocalDateTime& v) {
  Text out;
  for (std::size_t pos = 0; pos < picture.size();) {
    const std::string_view rest = picture.substr(pos);
    if (rest.starts_with("yyyy")) {
      AppendNumber(out, v.year, 4);
      pos += 4;
      continue;
    }
    // Zero is a real hour, minute or second, so -1 marks that no field starts here.
    int number = -1;
    if (rest.starts_with("MM")) number = v.month;
    if (rest.starts_with("dd")) number = v.day;
    if (rest.starts_with("HH")) number = v.hour;
    // Hours 0 and 12 both show as 12, and 13 shows as 01.
    if (rest.starts_with("hh")) number = v.hour % 12 == 0 ? 12 : v.hour % 12;
    if (rest.starts_with("mm")) number = v.minute;
    if (rest.starts_with("ss")) number = v.second;
    if (number >= 0) {
      AppendNumber(out, number, 2);
      pos += 2;
      continue;
    }
    // A separator such as 年 takes several bytes, so it is copied by a whole step, not byte by
    // byte.
    const std::size_t step = CharStep(picture, pos);
    out.append(picture.substr(pos, step));
    pos += step;
  }
  return out;
}

}  // namespace

LocalDateTime NowLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The zero date returned on failure has month 0, which IsValid refuses, so the formatted text
  // comes out empty.
  if (localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

bool TimeFormatIs24Hour(std::string_view timeFormat) {
  // Written as i + 1 so that an empty format does not wrap below zero and a lone "%" at the end is
  // never read past.
  for (std::size_t i = 0; i + 1 < timeFormat.size(); ++i) {
    if (timeFormat[i] != '%') continue;
    std::size_t at = i + 1;
    if (timeFormat[at] == 'E' || timeFormat[at] == 'O') ++at;  // alternative forms
    if (at < timeFormat.size()) {
      const char conversion = timeFormat[at];
      if (conversion == 'H' || conversion == 'k' || conversion == 'R' || conversion == 'T')
        return true;
    }
    i = at;  // also steps over "%%"
  }
  return false;
}

bool UserClockIs24Hour() {
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return true;
  // The format string belongs to the locale object, so it is judged before that is freed.
  const bool is24Hour = TimeFormatIs24Hour(nl_langinfo_l(T_FMT, locale));
  freelocale(locale);
  return is24Hour;
}

Text FormatDateTime(std::optional<LocalDateTime> value, int style, int part, bool use24Hour) {
  const LocalDateTime v = value ? *value : NowLocal();
  if (!IsValid(v)) return {};
  const StyleFormats& formats =
      kStyles[style >= 0 && style <= 3 ? static_cast<std::size_t>(style) : 0];
  std::string_view dateSide;
  std::string_view timeSide;
  switch (part) {
    case 1:
      dateSide = Trim(formats.date);
      break;
    case 2:
      dateSide = formats.monthDay;
      break;
    case 3:
      timeSide = formats.time;
      break;
    case 4:
      timeSide = formats.hourMinute;
      break;
    case 5:
      timeSide = formats.minuteSecond;
      break;
    default:
      dateSide = formats.date;
      timeSide = formats.time;
      break;
  }
  // At 14:05:09, style 1 gives 14:05:09 through HH and 02:05:09 through hh.
  const Text timePicture = use24Hour ? ReplaceText(timeSide, "hh", "HH") : Text(timeSide);
  Text out;
  if (dateSide.size() >= kShortestFormat) out += FormatPicture(dateSide, v);
  if (timePicture.size() >= kShortestFormat) out += FormatPicture(timePicture, v);
  return out;
}

Text FormatDateTime(std::optional<LocalDateTime> value, int style, int part) {
  return FormatDateTime(value, style, part, UserClockIs24Hour());
}

}  // namespace bj::engine

/*
 * Checks the text made from a date and time, and how the choice between a 12-hour and a 24-hour
 * clock is reached. One table fixes the value, style, part and clock, so its results don't depend
 * on the machine. A second table tests the reading of a locale's time format by itself. The last
 * tests set LC_ALL and leave out the clock argument, which shows that FormatDateTime then follows
 * the user's locale.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "engine/date_time_format.h"

namespace bj::engine {
namespace {

// Names each instance after its row, for both tables. GoogleTest needs these names to be unique
// within a suite and made of letters, digits or underscores.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

// Month, day, minute and second have one digit, so missing zero padding would show, and hour 14
// reads differently on the two clocks.
constexpr LocalDateTime kAfternoon{2024, 3, 5, 14, 5, 9};

struct FormatCase {
  const char* name;
  LocalDateTime value;
  int style;
  int part;
  bool use24Hour;
  Text text;
};

class FormatDateTimeTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTimeTest, Text) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatDateTime(c.value, c.style, c.part, c.use24Hour), c.text);
}

// Styles 0 to 3 use Chinese units, dashes with colons, slashes, and no separators; another style
// falls back to 0. Parts 1 to 5 give date, month and day, time, hour and minute, minute and
// second; 0, 6 and -1 give both date and time. The whole value must be valid even where the part
// doesn't show the bad field: month 13 with only the time asked for gives empty text. 1900 is no
// leap year, being divisible by 100 but not by 400, while 2000 is one.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatDateTimeTest,
    ::testing::Values(
        // The summary caption's time of day.
        FormatCase{"TimeOfDay24", kAfternoon, 1, 3, true, "14:05:09"},
        FormatCase{"TimeOfDay12HasNoMarker", kAfternoon, 1, 3, false, "02:05:09"},
        FormatCase{"Style0Both", kAfternoon, 0, 0, true, "2024年03月05日 14时05分09秒"},
        FormatCase{"Style0DateTrimmed", kAfternoon, 0, 1, true, "2024年03月05日"},
        FormatCase{"Style0MonthDay", kAfternoon, 0, 2, true, "03月05日"},
        FormatCase{"Style0Time12", kAfternoon, 0, 3, false, "02时05分09秒"},
        FormatCase{"Style0HourMinute", kAfternoon, 0, 4, true, "14时05分"},
        FormatCase{"Style0MinuteSecond", kAfternoon, 0, 5, false, "05分09秒"},
        FormatCase{"Style1Both", kAfternoon, 1, 6, true, "2024-03-05 14:05:09"},
        FormatCase{"Style1Date", kAfternoon, 1, 1, true, "2024-03-05"},
        FormatCase{"Style1HourMinute12", kAfternoon, 1, 4, false, "02:05"},
        FormatCase{"Style2Both12", kAfternoon, 2, -1, false, "2024/03/05 02/05/09"},
        FormatCase{"Style2MonthDay", kAfternoon, 2, 2, true, "03/05"},
        FormatCase{"Style2MinuteSecond", kAfternoon, 2, 5, true, "05/09"},
        FormatCase{"Style3BothWithoutSpace", kAfternoon, 3, 0, true, "20240305140509"},
        FormatCase{"Style3Date", kAfternoon, 3, 1, true, "20240305"},
        FormatCase{"Style3MonthDay", kAfternoon, 3, 2, true, "0305"},
        FormatCase{"Style3HourMinute", kAfternoon, 3, 4, true, "1405"},
        FormatCase{"StyleAboveRangeIsStyle0", kAfternoon, 4, 3, true, "14时05分09秒"},
        FormatCase{"StyleBelowRangeIsStyle0", kAfternoon, -1, 1, true, "2024年03月05日"},
        FormatCase{"Midnight12", {2024, 1, 1, 0, 30, 0}, 1, 3, false, "12:30:00"},
        FormatCase{"Midnight24", {2024, 1, 1, 0, 30, 0}, 1, 3, true, "00:30:00"},
        FormatCase{"Noon12", {2024, 1, 1, 12, 0, 0}, 1, 3, false, "12:00:00"},
        FormatCase{"OneAfternoon12", {2024, 1, 1, 13, 0, 0}, 1, 3, false, "01:00:00"},
        FormatCase{
            "SmallYearFourDigits", {7, 12, 31, 23, 59, 59}, 1, 6, true, "0007-12-31 23:59:59"},
        FormatCase{"LeapDay", {2000, 2, 29, 1, 2, 3}, 3, 1, true, "20000229"},
        FormatCase{"NoLeapDayIn1900", {1900, 2, 29, 1, 2, 3}, 1, 1, true, ""},
        FormatCase{"NoLeapDayIn2023", {2023, 2, 29, 1, 2, 3}, 1, 6, true, ""},
        FormatCase{"Month13", {2024, 13, 1, 1, 2, 3}, 1, 3, true, ""},
        FormatCase{"Month0", {2024, 0, 1, 1, 2, 3}, 1, 3, true, ""},
        FormatCase{"April31", {2024, 4, 31, 1, 2, 3}, 1, 3, true, ""},
        FormatCase{"Hour24", {2024, 4, 1, 24, 0, 0}, 1, 3, true, ""},
        FormatCase{"Minute60", {2024, 4, 1, 1, 60, 0}, 1, 3, true, ""},
        FormatCase{"NegativeSecond", {2024, 4, 1, 1, 0, -1}, 1, 3, true, ""},
        FormatCase{"Year0", {0, 4, 1, 1, 0, 0}, 1, 3, true, ""}),
    CaseName<FormatCase>);

TEST(FormatDateTime, NowHasTheShapeOfATime) {
  // No value means the current time, so only the shape can be checked. The date takes 10
  // characters, the space 1 and the time 8, 19 in all, on either clock.
  const Text text = FormatDateTime(std::nullopt, 1, 0);
  // Stops the test on a wrong length, since the indexes below would otherwise run past the end.
  ASSERT_EQ(text.size(), 19u) << text;
  for (std::size_t i : {4u, 7u}) EXPECT_EQ(text[i], '-');
  EXPECT_EQ(text[10], ' ');
  for (std::size_t i : {13u, 16u}) EXPECT_EQ(text[i], ':');
}

struct ClockCase {
  const char* name;
  std::string_view timeFormat;
  bool is24Hour;
};

class TimeFormatClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(TimeFormatClock, Is24Hour) {
  EXPECT_EQ(TimeFormatIs24Hour(GetParam().timeFormat), GetParam().is24Hour);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeFormatClock,
                         ::testing::Values(ClockCase{"CLocale", "%H:%M:%S", true},
                                           ClockCase{"T", "%T", true}, ClockCase{"R", "%R", true},
                                           ClockCase{"SpaceHour", "%k:%M", true},
                                           ClockCase{"AlternativeDigits", "%OH:%OM:%OS", true},
                                           ClockCase{"UsEnglish", "%r", false},
                                           ClockCase{"TwelveHour", "%I:%M:%S %p", false},
                                           ClockCase{"TwelveHourNoPad", "%l:%M %p", false},
                                           ClockCase{"EscapedPercent", "%%H %I", false},
                                           ClockCase{"Empty", "", false},
                                           ClockCase{"TrailingPercent", "%I %", false}),
                         CaseName<ClockCase>);

// The user's real locale settings: restores the environment it changes.
class UserClock : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("LC_ALL");
    // Copied into a string because the pointer from getenv may no longer be valid after setenv.
    saved_ = old ? std::optional<std::string>(old) : std::nullopt;
  }
  void TearDown() override {
    // An LC_ALL that was unset is removed again rather than left empty, so later tests see the
    // environment as it was.
    if (saved_) {
      ::setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
  }
  std::optional<std::string> saved_;
};

// LC_ALL takes precedence over LC_TIME and LANG, so the outcome doesn't hang on the machine's own
// settings.
TEST_F(UserClock, CLocaleIs24Hour) {
  ::setenv("LC_ALL", "C", 1);
  EXPECT_TRUE(UserClockIs24Hour());
  EXPECT_EQ(FormatDateTime(kAfternoon, 1, 3), "14:05:09");
}

TEST_F(UserClock, UsEnglishIs12Hour) {
  // Opened only to learn whether the locale is installed, then freed. Without the skip, a machine
  // lacking it would fall back to the 24-hour clock and fail the test.
  locale_t english = newlocale(LC_TIME_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
  if (english == static_cast<locale_t>(0)) GTEST_SKIP() << "no en_US.UTF-8 locale here";
  freelocale(english);
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_FALSE(UserClockIs24Hour());
  EXPECT_EQ(FormatDateTime(kAfternoon, 1, 3), "02:05:09");
}

// A locale name that can't be loaded must still give a usable answer, the same 24-hour clock as
// "C".
TEST_F(UserClock, MissingLocaleCountsAsC) {
  ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_TRUE(UserClockIs24Hour());
}

}  // namespace
}  // namespace bj::engine

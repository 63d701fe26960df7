/*
 * Each row pairs a typed text with the text it must settle to. Numbers past either end are pulled
 * to 10 or 99, while empty, one-digit or letter texts give 60.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/quality_range.h"

namespace bj::engine {
namespace {

struct QualityCase {
  const char* name;
  Text typed;
  Text settled;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name when a
// test fails.
void PrintTo(const QualityCase& c, std::ostream* out) { *out << c.name; }

class SettledQualityTextTest : public ::testing::TestWithParam<QualityCase> {};

TEST_P(SettledQualityTextTest, KeepsWhatTheSliderCanShow) {
  EXPECT_EQ(SettledQualityText(GetParam().typed), GetParam().settled);
}

// Value alone does not decide: "-5" is pulled up to 10, yet "05" gives the default 60, as "7"
// does.
INSTANTIATE_TEST_SUITE_P(
    Texts, SettledQualityTextTest,
    ::testing::Values(
        QualityCase{"InRange", "75", "75"}, QualityCase{"LowestEnd", "10", "10"},
        QualityCase{"HighestEnd", "99", "99"}, QualityCase{"AboveTheRange", "150", "99"},
        QualityCase{"JustAbove", "100", "99"}, QualityCase{"Huge", "99999999999", "99"},
        QualityCase{"BelowTheRangeWithTwoDigits", "-5", "10"},
        // Empty or one digit: the default, as the box always had it.
        QualityCase{"Empty", "", "60"}, QualityCase{"OneDigit", "7", "60"},
        QualityCase{"Zero", "0", "60"}, QualityCase{"Letters", "ab", "60"},
        QualityCase{"LeadingZero", "05", "60"}, QualityCase{"FullWidthDigits", "８０", "80"},
        QualityCase{"Blanks", " 75 ", "75"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bj::engine

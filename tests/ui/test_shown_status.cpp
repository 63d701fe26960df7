// A row's status in the list: the worker's or the engine's Chinese message itself under
// a Chinese locale, its English by result code elsewhere.
#include "main/ui/shown_status.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "engine/per_file_job.h"
#include "main/ui/qt_translations.h"
#include "worker/result_lines.h"

namespace bj::ui {
namespace {

// A u8 literal has char8_t elements and does not convert to std::string, so the bytes are copied
// one by one without any change of encoding.
std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// The message is in the program's own text encoding and the expected English in UTF-8, so the test
// converts before it compares them.
struct StatusCase {
  const char* name;
  Text message;
  std::u8string_view english;
};

// GoogleTest finds this overload through the namespace of StatusCase and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

// Takes the message from a real result line, so the table follows the worker's wording. The size
// is 5 * 1024 + 10 = 5130 bytes, which the expected texts show as 5 KB. Everything behind the
// first tab is kept; the part before it is dropped.
Text WorkerMessage(std::int32_t code,
                   const std::optional<worker::SizeChoice>& choice = std::nullopt) {
  const Text line = worker::FormatResultLine(7, code, 5 * 1024 + 10, choice);
  return line.substr(line.find('\t') + 1);
}

class ShownStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ShownStatusTest, ChineseAsWrittenEnglishByCode) {
  const StatusCase& c = GetParam();
  {
    // The scopes end one translation before the next locale is installed, so that no two are
    // active together.
    const QtTranslations chinese(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(ShownStatus(c.message), c.message);
  }
  {
    // A Chinese locale of another territory must leave the message unchanged as well.
    const QtTranslations taiwan(QLocale(QLocale::Chinese, QLocale::Taiwan));
    EXPECT_EQ(ShownStatus(c.message), c.message);
  }
  const QtTranslations english(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(Utf8FromText(ShownStatus(c.message)), Utf8(c.english));
}

// The case names become test name suffixes, so they must be unique and made of letters and digits.
// Code 1 appears three times and differs by its size choice: {47, 0, 0} names only the quality,
// while {30, 1600, 1200} adds the scaled size. In the last case only the prefix turns into English
// and the unknown reason stays Chinese.
INSTANTIATE_TEST_SUITE_P(
    Table, ShownStatusTest,
    ::testing::Values(
        StatusCase{"Converted", WorkerMessage(1), u8"    Done! 5 KB"},
        StatusCase{"KeptSmaller", WorkerMessage(2), u8"    Done! 5 KB (original smaller, kept)"},
        StatusCase{"KeptAtQuality", WorkerMessage(3),
                   u8"    Done! 5 KB (already at the quality, kept)"},
        StatusCase{"Unknown", WorkerMessage(0), u8"Failed: unknown error"},
        StatusCase{"Missing", WorkerMessage(-1), u8"Failed: file not found"},
        StatusCase{"NoResources", WorkerMessage(-2), u8"Failed: out of system resources"},
        StatusCase{"Unsupported", WorkerMessage(-3), u8"Failed: file format not supported"},
        StatusCase{"EncodeError", WorkerMessage(-4), u8"Failed: error while encoding"},
        StatusCase{"EncodeResources", WorkerMessage(-6),
                   u8"Failed: out of resources while encoding"},
        StatusCase{"BadParameters", WorkerMessage(-7), u8"Failed: bad encoding parameters"},
        StatusCase{"Unwritable", WorkerMessage(-8), u8"Failed: cannot write to the save folder"},
        StatusCase{"DiskFull", WorkerMessage(-9), u8"Failed: disk full"},
        StatusCase{"Damaged", WorkerMessage(-10), u8"Failed: file is damaged"},
        StatusCase{"Unreadable", WorkerMessage(-11), u8"Failed: cannot read the file"},
        StatusCase{"TooLarge", WorkerMessage(-12), u8"Failed: picture too large"},
        StatusCase{"OverSizeLimit", WorkerMessage(-13),
                   u8"Failed: cannot compress within the size limit"},
        StatusCase{"LimitChoseQuality", WorkerMessage(1, worker::SizeChoice{47, 0, 0}),
                   u8"    Done! 5 KB (quality 47)"},
        StatusCase{"LimitScaledDown", WorkerMessage(1, worker::SizeChoice{30, 1600, 1200}),
                   u8"    Done! 5 KB (quality 30, scaled down to 1600×1200)"},
        StatusCase{"NotNeeded", Text(engine::kStatusNotNeeded), u8"  Not needed"},
        StatusCase{"NoResult", Text(engine::kStatusUnknownFailure), u8"Failed: unknown reason"},
        // Not a status: shown as it is, never looked up.
        StatusCase{"AnyOtherText", "暂停", u8"暂停"},
        StatusCase{"UnknownReason", "失败！原因：别的原因", u8"Failed: 别的原因"}),
    [](const ::testing::TestParamInfo<StatusCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bj::ui

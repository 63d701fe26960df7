/*
 * Covers the text lines in which a worker reports results: writing one, finding a row's line in
 * the box, reading its message back, and removing it. A line is the row number, a tab and the
 * message, and lines in the box end with CR LF. The format table serves two tests, one for the
 * exact text and one that parses it again, so a new case there must satisfy both. The last test
 * runs find and remove in the order a caller needs, since the line to remove is the one that was
 * found.
 */
#include "worker/result_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace bj::worker {
namespace {

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

// The choice has a default, so cases without a size limit can leave it out. In a choice, a width
// and height of 0 mean that the picture was not scaled down.
struct FormatCase {
  const char* name;
  std::int32_t row;
  std::int32_t code;
  std::int64_t size;
  Text line;
  std::optional<SizeChoice> choice = std::nullopt;  // what a size limit chose
};

class FormatResultLineTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatResultLineTest, Line) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatResultLine(c.row, c.code, c.size, c.choice), c.line);
  // The choice a line shows is read back from it.
  const auto message = FindResultLine(c.line + "\r\n", c.row);
  // The message is read through the optional on the next line, so the test has to stop here if the
  // row was not found.
  ASSERT_TRUE(message);
  // Only code 1 shows the choice. Codes 2 and 3 keep the original and failures have no output, so
  // for them the choice passed in is dropped and nothing can be read back.
  EXPECT_EQ(ParseSizeChoice(message->message), c.code == 1 ? c.choice : std::nullopt);
}

// Sizes are cut off to whole kilobytes, not rounded: 350000 / 1024 is 341.8 and shows 341, and
// 1048575 shows 1023. An unreadable size of -1 shows 0. Codes without a text of their own, here 0,
// -5, -14 and 9, share 未知错误.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatResultLineTest,
    ::testing::Values(
        FormatCase{"Success", 12, 1, 350000, "12\t    处理成功！341 KB"},
        FormatCase{"JustUnderOneMegabyte", 1, 1, 1048575, "1\t    处理成功！1023 KB"},
        FormatCase{"UnderOneKilobyte", 2, 1, 1023, "2\t    处理成功！0 KB"},
        FormatCase{"OneKilobyte", 2, 1, 1024, "2\t    处理成功！1 KB"},
        FormatCase{"AlmostTwoKilobytes", 2, 1, 2047, "2\t    处理成功！1 KB"},
        FormatCase{"UnreadableSize", 2, 1, -1, "2\t    处理成功！0 KB"},
        FormatCase{"MissingSource", 3, -1, 0, "3\t失败！原因：文件不存在"},
        FormatCase{"NoResources", 3, -2, 0, "3\t失败！原因：系统资源不足"},
        FormatCase{"Unsupported", 3, -3, 0, "3\t失败！原因：该文件格式不被支持"},
        FormatCase{"EncodingError", 3, -4, 0, "3\t失败！原因：编码时出错"},
        FormatCase{"MinusFiveUnknown", 4, -5, 0, "4\t失败！原因：未知错误"},
        FormatCase{"EncodingResources", 3, -6, 0, "3\t失败！原因：编码时系统资源不足"},
        FormatCase{"BadParameter", 3, -7, 0, "3\t失败！原因：编码参数错误"},
        FormatCase{"CannotWrite", 3, -8, 0, "3\t失败！原因：无法写入保存目录"},
        FormatCase{"DiskFull", 3, -9, 0, "3\t失败！原因：磁盘空间不足"},
        FormatCase{"Damaged", 3, -10, 0, "3\t失败！原因：文件已损坏"},
        FormatCase{"Unreadable", 3, -11, 0, "3\t失败！原因：无法读取文件"},
        FormatCase{"TooLarge", 3, -12, 0, "3\t失败！原因：图片尺寸过大"},
        FormatCase{"BeyondLimit", 3, -13, 0, "3\t失败！原因：无法压缩到限定大小"},
        FormatCase{"MinusFourteenUnknown", 3, -14, 0, "3\t失败！原因：未知错误"},
        FormatCase{"ZeroUnknown", 3, 0, 0, "3\t失败！原因：未知错误"},
        // The original kept: its own size, and why.
        FormatCase{"OriginalKept", 5, 2, 99999, "5\t    处理成功！97 KB（原图更小，已保留）"},
        FormatCase{"AlreadyAtQuality", 5, 3, 99999, "5\t    处理成功！97 KB（已是目标质量，已保留）"},
        // A size limit's choice: the quality, and the size when scaled down.
        FormatCase{"LimitedQuality", 6, 1, 203000, "6\t    处理成功！198 KB（质量 47）",
                   SizeChoice{47, 0, 0}},
        FormatCase{"LimitedAndScaled", 6, 1, 201000,
                   "6\t    处理成功！196 KB（质量 30，缩小为 1600×1200）", SizeChoice{30, 1600, 1200}},
        // An original kept within the limit says only that.
        FormatCase{"LimitedOriginalKept", 5, 2, 99999, "5\t    处理成功！97 KB（原图更小，已保留）",
                   SizeChoice{60, 0, 0}},
        FormatCase{"LimitedAlreadyAtQuality", 5, 3, 99999,
                   "5\t    处理成功！97 KB（已是目标质量，已保留）", SizeChoice{60, 0, 0}},
        FormatCase{"LimitedFailureSaysNoQuality", 3, -10, 0, "3\t失败！原因：文件已损坏",
                   SizeChoice{60, 0, 0}},
        FormatCase{"NineUnknown", 5, 9, 99999, "5\t失败！原因：未知错误"},
        FormatCase{"NegativeRow", -8, -1, 0, "-8\t失败！原因：文件不存在"}),
    CaseName<FormatCase>);

// Only the exact form is a choice: anything else in a status is no quality.
TEST(ParseSizeChoice, OnlyTheExactForm) {
  // In order: no choice at all, an empty quality, no closing bracket, text after the bracket, a
  // missing height, a missing width, and a quality too large for 32 bits.
  for (const char* message :
       {"    处理成功！198 KB", "    处理成功！198 KB（质量 ）", "    处理成功！198 KB（质量 47",
        "    处理成功！198 KB（质量 47）x", "    处理成功！1 KB（质量 30，缩小为 16×）",
        "    处理成功！1 KB（质量 30，缩小为 ×9）", "    处理成功！1 KB（质量 9999999999）"}) {
    EXPECT_EQ(ParseSizeChoice(message), std::nullopt) << message;
  }
}

// A front end reads the message back to show it in its user's language: the code it
// was written for (an unknown code's "未知错误" reads as 0) and the size it shows.
TEST_P(FormatResultLineTest, MessageReadsBack) {
  const FormatCase& c = GetParam();
  const Text line = FormatResultLine(c.row, c.code, c.size, c.choice);
  // ParseResultMessage takes the message alone, so the row and the tab are cut off first.
  const std::optional<ResultMessage> read = ParseResultMessage(line.substr(line.find('\t') + 1));
  ASSERT_TRUE(read.has_value()) << line;
  if (c.code >= 1 && c.code <= 3) {
    // Integer division goes toward zero, so the size of -1 gives 0 here too, as in the line.
    EXPECT_EQ(*read, (ResultMessage{.code = c.code,
                                    .kilobytes = c.size / 1024,
                                    .choice = c.code == 1 ? c.choice : std::nullopt}));
  } else {
    // Unknown codes are recognised by their shared text. Since that text is all the line carries,
    // the original number is lost and 0 is expected instead.
    const std::int32_t code = ErrorMessage(c.code) == ErrorMessage(0) ? 0 : c.code;
    EXPECT_EQ(*read, (ResultMessage{.code = code, .reason = ErrorMessage(c.code)}));
  }
}

TEST(ParseResultMessage, OtherTextsAreNoMessage) {
  // The success form needs its four leading spaces, a plain number and KB, with nothing unknown
  // after it. The long number does not fit 64 bits. 失败！未知原因 fails because 原因： does not follow the
  // 失败！ directly.
  for (const std::string_view text :
       {"", "处理成功！3 KB", "    处理成功！KB", "    处理成功！-3 KB", "    处理成功！3 MB",
        "    处理成功！3 KB（另有原因）", "  不需要处理！", "失败！未知原因", "正在处理。。。",
        "    处理成功！99999999999999999999 KB"}) {
    EXPECT_EQ(ParseResultMessage(text), std::nullopt) << text;
  }
  // A reason no code gives stays as written, under code 0.
  EXPECT_EQ(ParseResultMessage("失败！原因：目录名不是 UTF-8"),
            (ResultMessage{.code = 0, .reason = "目录名不是 UTF-8"}));
}

TEST(FormatResultLine, SuccessMessageBytes) {
  // The message is spelled out in bytes, so this check does not depend on how the compiler encodes
  // the other literals. The literal is split before "0 KB" because a hex escape takes in all hex
  // digits that follow, and \xA10 would be too large for a char.
  EXPECT_EQ(FormatResultLine(1, 1, 0),
            "1\t    \xB4\xA6\xC0\xED\xB3\xC9\xB9\xA6\xA3\xA1" "0 KB");
}

TEST(ErrorMessage, UnknownCodes) {
  // The positive codes 1 and 2 are results that succeeded, so as errors they are unknown too.
  for (std::int32_t code : {-5, -14, 1, 2, 2147483647, -2147483647 - 1}) {
    EXPECT_EQ(ErrorMessage(code), "未知错误") << code;
  }
}

// Each status reads back as its own code, and scripts tell each apart by its word.
TEST(ResultStatuses, EachCodeTextAndWordOnce) {
  for (const ResultStatus& status : kResultStatuses) {
    for (const ResultStatus& other : kResultStatuses) {
      // An entry is told from itself by address, not by value, so two equal entries would still be
      // compared and reported.
      if (&other == &status) continue;
      EXPECT_NE(other.code, status.code) << status.word;
      EXPECT_NE(other.text, status.text) << status.word;
      EXPECT_NE(other.word, status.word) << status.word;
    }
    EXPECT_EQ(ResultStatusOf(status.code), status) << status.word;
    const Text line = FormatResultLine(1, status.code, 2048);
    const auto read = ParseResultMessage(line.substr(line.find('\t') + 1));
    ASSERT_TRUE(read) << status.word;
    EXPECT_EQ(read->code, status.code) << status.word;
  }
  // Plain success has no entry in the table, nor has -5, which is why -5 gets the text for unknown
  // errors.
  EXPECT_FALSE(ResultStatusOf(imaging::kConvertOk));
  EXPECT_FALSE(ResultStatusOf(-5));
}

// This is looser than ParseResultMessage: 处理成功 is enough, without the leading spaces or a size.
// Half of the word is not.
TEST(IsSuccessMessage, OnlyTheSuccessText) {
  EXPECT_TRUE(IsSuccessMessage("    处理成功！341 KB"));
  EXPECT_TRUE(IsSuccessMessage("    处理成功！15 KB（原图更小，已保留）"));
  EXPECT_TRUE(IsSuccessMessage("处理成功"));
  EXPECT_FALSE(IsSuccessMessage("失败！原因：文件不存在"));
  EXPECT_FALSE(IsSuccessMessage("失败！未知原因"));
  EXPECT_FALSE(IsSuccessMessage(""));
  EXPECT_FALSE(IsSuccessMessage("处理"));
}

struct FindCase {
  const char* name;
  Text box;
  std::int32_t row;
  std::optional<ResultLine> found;
};

}  // namespace

// gtest finds PrintTo by argument-dependent lookup in the namespace of ResultLine. That lookup
// does not see into the unnamed namespace, so the namespace is closed before this function and
// opened again after it.
void PrintTo(const ResultLine& l, std::ostream* os) { *os << l.line; }

namespace {

class FindResultLineTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindResultLineTest, Found) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindResultLine(c.box, c.row), c.found);
}

// Builds the expected result with both parts: the full line, as needed for removing it, and the
// message without the row.
ResultLine Line(std::string_view row, std::string_view message) {
  return ResultLine{Text(row) + "\t" + Text(message), Text(message)};
}

// The three rows share the digit 2 and have the same message, so a search for "2" and a tab that
// does not start at the beginning of a line would already hit row 12.
const Text kThreeRows = "12\t失败！原因：文件不存在\r\n2\t失败！原因：文件不存在\r\n21\t失败！原因：文件不存在\r\n";

// The row must match as text, so 05, +5 and a 5 after a blank are other rows. A line counts only
// with exactly two fields, and an empty message leaves one. A lone LF ends no line: "7", "x\n8"
// and "y" are then three fields, and row 7 is not found. A tab after 0x81 is taken as the second
// half of a character and does not split.
INSTANTIATE_TEST_SUITE_P(
    Table, FindResultLineTest,
    ::testing::Values(
        FindCase{"EmptyBox", "", 2, std::nullopt},
        FindCase{"OnlyExactRow", kThreeRows, 2, Line("2", "失败！原因：文件不存在")},
        FindCase{"RowTwelve", kThreeRows, 12, Line("12", "失败！原因：文件不存在")},
        FindCase{"AbsentRow", kThreeRows, 1, std::nullopt},
        FindCase{"SuccessKeepsLeadingSpaces", "5\t    处理成功！3 KB\r\n", 5,
                 Line("5", "    处理成功！3 KB")},
        FindCase{"EmptyMessageIsOneField", "5\t\r\n", 5, std::nullopt},
        FindCase{"TabInMessageIsThreeFields", "5\ta\tb\r\n", 5, std::nullopt},
        FindCase{"LeadingZeroIsAnotherRow", "05\tx\r\n", 5, std::nullopt},
        FindCase{"PlusSignIsAnotherRow", "+5\tx\r\n", 5, std::nullopt},
        FindCase{"BlankIsAnotherRow", " 5\tx\r\n", 5, std::nullopt},
        FindCase{"FirstOfTwo", "5\tfirst\r\n5\tsecond\r\n", 5, Line("5", "first")},
        FindCase{"EmptyLinesBetween", "\r\n\r\n7\tx\r\n", 7, Line("7", "x")},
        FindCase{"LastLineWithoutCrLf", "1\ta\r\n7\tx", 7, Line("7", "x")},
        FindCase{"LoneLfJoinsLines", "7\tx\n8\ty\r\n", 7, std::nullopt},
        FindCase{"TabAsTrailByteNotSplit", "7\t\x81\tx\r\n", 7, Line("7", "\x81\tx")},
        FindCase{"NegativeRow", "-3\tx\r\n", -3, Line("-3", "x")}),
    CaseName<FindCase>);

struct RemoveCase {
  const char* name;
  Text box;
  Text line;
  Text left;
};

class RemoveWholeLinesTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveWholeLinesTest, Left) {
  const RemoveCase& c = GetParam();
  EXPECT_EQ(RemoveWholeLines(c.box, c.line), c.left);
}

// A line is removed only when all of it, between one CR LF and the next, equals the text, and then
// each time it occurs. In the case with a lone CR and LF, the lines are "3\ty\r2\tx" and "2\tx\n",
// so neither matches. An unterminated last line can match, and if kept it gets no CR LF added.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoveWholeLinesTest,
    ::testing::Values(
        RemoveCase{"OtherRowsStay", kThreeRows, "2\t失败！原因：文件不存在",
                   "12\t失败！原因：文件不存在\r\n21\t失败！原因：文件不存在\r\n"},
        RemoveCase{"EveryEqualLine", "2\tx\r\n3\ty\r\n2\tx\r\n", "2\tx", "3\ty\r\n"},
        RemoveCase{"OnlyLine", "2\tx\r\n", "2\tx", ""},
        RemoveCase{"EmptyLinesStay", "\r\n2\tx\r\n\r\n", "2\tx", "\r\n\r\n"},
        RemoveCase{"LinesEndingAlikeStay", "12\tx\r\n2\tx\r\n", "2\tx", "12\tx\r\n"},
        RemoveCase{"UnterminatedLastLineRemoved", "3\ty\r\n2\tx", "2\tx", "3\ty\r\n"},
        RemoveCase{"UnterminatedOtherLineKept", "2\tx\r\n3\ty", "2\tx", "3\ty"},
        RemoveCase{"LoneCrAndLfKept", "3\ty\r2\tx\r\n2\tx\n\r\n", "2\tx", "3\ty\r2\tx\r\n2\tx\n\r\n"},
        RemoveCase{"NoMatch", "3\ty\r\n", "2\tx", "3\ty\r\n"},
        RemoveCase{"EmptyBox", "", "2\tx", ""}),
    CaseName<RemoveCase>);

// The round a polling job makes: find its own line, then take that line out.
TEST(ResultBox, FindThenRemoveLeavesTheOthers) {
  Text box = FormatResultLine(12, -1, 0) + "\r\n" + FormatResultLine(2, 1, 5000) + "\r\n" +
             FormatResultLine(21, -3, 0) + "\r\n";
  const auto found = FindResultLine(box, 2);
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(IsSuccessMessage(found->message));
  EXPECT_EQ(found->message, "    处理成功！4 KB");
  // The whole found line is passed, not just its message, because other rows may carry the same
  // message. The remaining lines keep their order.
  box = RemoveWholeLines(box, found->line);
  EXPECT_EQ(box, FormatResultLine(12, -1, 0) + "\r\n" + FormatResultLine(21, -3, 0) + "\r\n");
  EXPECT_FALSE(FindResultLine(box, 2).has_value());
}

}  // namespace
}  // namespace bj::worker

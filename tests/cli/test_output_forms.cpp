// The per-file line, its JSON form and the summary: what scripts read, so their exact
// form is checked.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "cli/file_report.h"
#include "cli/json_text.h"
#include "cli/run_summary.h"

namespace bj::cli {
namespace {

// UTF-8 literals stay UTF-8 whatever the execution charset.
std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// One report with both of its expected forms, so the tab-separated line and the JSON are checked
// against the same input.
struct LineCase {
  std::string name;
  FileReport report;
  std::string line;
  std::string json;
};

class FileReportForms : public ::testing::TestWithParam<LineCase> {};

TEST_P(FileReportForms, WritesOneLineEach) {
  EXPECT_EQ(FileLine(GetParam().report), GetParam().line);
  EXPECT_EQ(FileJson(GetParam().report), GetParam().json);
}

// A size of -1 means there is none: the line shows "-" and the JSON null. Spaces at the start of a
// status are dropped in both forms. The line escapes tab, newline and backslash, so a path cannot
// add a field or a second line, but it leaves a double quote alone; the JSON escapes that as well.
// "path_base64" appears only in the row whose name is not UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FileReportForms,
    ::testing::Values(
        LineCase{
            "Converted",
            {"photos/a.jpg", FileOutcome::kConverted, 2048, 1024, Utf8(u8"    处理成功！1 KB")},
            Utf8(u8"photos/a.jpg\tconverted\t2048\t1024\t处理成功！1 KB\n"),
            Utf8(u8"{\"type\":\"file\",\"path\":\"photos/a.jpg\",\"outcome\":\"converted\","
                 u8"\"bytes_before\":2048,\"bytes_after\":1024,\"status\":\"处理成功！1 KB\"}"
                 u8"\n")},
        LineCase{"FailedWithoutSizes",
                 {"b.png", FileOutcome::kFailed, -1, -1, Utf8(u8"失败！原因：文件不存在")},
                 Utf8(u8"b.png\tfailed\t-\t-\t失败！原因：文件不存在\n"),
                 Utf8(u8"{\"type\":\"file\",\"path\":\"b.png\",\"outcome\":\"failed\","
                      u8"\"bytes_before\":null,\"bytes_after\":null,"
                      u8"\"status\":\"失败！原因：文件不存在\"}\n")},
        LineCase{"AwkwardCharacters",
                 {"a\tb\\c\nd\"e.jpg", FileOutcome::kSkipped, 5, -1, "x"},
                 "a\\tb\\\\c\\nd\"e.jpg\tskipped\t5\t-\tx\n",
                 "{\"type\":\"file\",\"path\":\"a\\tb\\\\c\\nd\\\"e.jpg\",\"outcome\":\"skipped\","
                 "\"bytes_before\":5,\"bytes_after\":null,\"status\":\"x\"}\n"},
        // GBK bytes of "中" (D6 D0) are no UTF-8: the line keeps the bytes, the JSON shows
        // U+FFFD and carries them in base64.
        LineCase{"NotUtf8Name",
                 {"\xD6\xD0.jpg", FileOutcome::kWouldConvert, 7, -1, "out/x.jpg"},
                 "\xD6\xD0.jpg\twould-convert\t7\t-\tout/x.jpg\n",
                 "{\"type\":\"file\",\"path\":\"\xEF\xBF\xBD\xEF\xBF\xBD.jpg\","
                 "\"path_base64\":\"1tAuanBn\",\"outcome\":\"would-convert\","
                 "\"bytes_before\":7,\"bytes_after\":null,\"status\":\"out/x.jpg\"}\n"}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(JsonText, EscapesControlsAndReplacesInvalidBytes) {
  std::string out;
  AppendJsonString(out, std::string("\x01\x1f\x7f", 3));
  // DEL (7f) is escaped along with the controls below 20, although JSON does not require it.
  EXPECT_EQ(out, "\"\\u0001\\u001f\\u007f\"");
  // In order: an overlong form, a surrogate, a code point above U+10FFFF and a three-byte
  // character cut short.
  for (const char* invalid : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8"}) {
    EXPECT_FALSE(IsValidUtf8(invalid)) << invalid;
    // AppendJsonString adds to the string it is given, so the last round's text must be cleared
    // first.
    out.clear();
    AppendJsonString(out, invalid);
    EXPECT_TRUE(IsValidUtf8(out));
    EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos);
  }
  // A four-byte character is valid and must not be caught by the upper limit tested above.
  EXPECT_TRUE(IsValidUtf8(Utf8(u8"图片 \U0001F600")));
}

TEST(RunSummary, TellsTheCountsSavingAndTime) {
  // 3 MB before and 1 MB after make a saving of 2 MB. The 12345 ms are shown as 12.3 seconds in
  // the text and kept as 12.345 in the JSON. The final true adds the note in brackets to the text.
  const RunSummary summary{
      3, 1, 2, 3 * 1024 * 1024, 1024 * 1024, std::chrono::milliseconds(12345), true};
  EXPECT_EQ(SummaryText(summary),
            Utf8(u8"转换 3，跳过 1，失败 2，节省 2.0 MB，用时 12.3 秒（已中断）\n"));
  EXPECT_EQ(SummaryJson(summary),
            "{\"type\":\"summary\",\"converted\":3,\"skipped\":1,\"failed\":2,"
            "\"bytes_before\":3145728,\"bytes_after\":1048576,\"bytes_saved\":2097152,"
            "\"seconds\":12.345,\"interrupted\":true}\n");
}

// Each unit is 1024 of the one before. Plain bytes have no decimal, so 1023 stays "1023 B", while
// 1536 / 1024 gives "1.5 KB". A negative amount is scaled by its magnitude and keeps its sign.
TEST(HumanBytes, StepsThroughTheUnits) {
  EXPECT_EQ(HumanBytes(0), "0 B");
  EXPECT_EQ(HumanBytes(1023), "1023 B");
  EXPECT_EQ(HumanBytes(1536), "1.5 KB");
  EXPECT_EQ(HumanBytes(-2048), "-2.0 KB");
  // The LL is needed because 5 * 2^30 does not fit in a 32-bit int.
  EXPECT_EQ(HumanBytes(5LL << 30), "5.0 GB");
}

}  // namespace
}  // namespace bj::cli

// A file's status by its worker's result code: the Chinese message itself under a
// Chinese locale, its English elsewhere, and the same reason word in both.
#include "cli/file_status.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/translation.h"
#include "engine/per_file_job.h"
#include "worker/result_lines.h"

namespace bj::cli {
namespace {

// A char8_t literal does not convert to std::string, so its bytes are copied one by one.
std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// The expected Chinese text has no field of its own, because it is the message itself converted to
// UTF-8.
struct StatusCase {
  const char* name;
  Text message;  // as a worker, the engine or the plan writes it
  std::u8string_view english;
  const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StatusCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

// Builds the message with the worker's own formatter, so the table follows its wording. The
// default size of 3 * 1024 bytes is the "3 KB" in the expected texts.
Text WorkerMessage(std::int32_t code, std::int64_t size = 3 * 1024,
                   const std::optional<worker::SizeChoice>& choice = std::nullopt) {
  const Text line = worker::FormatResultLine(1, code, size, choice);
  // Keeps what follows the first tab and so drops the leading field. Without a tab, npos + 1 wraps
  // to 0 and the whole line is returned.
  return line.substr(line.find('\t') + 1);
}

class FileStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(FileStatusTest, ChineseAsWrittenEnglishByCode) {
  const StatusCase& c = GetParam();
  // StatusOf takes no language, so the one set last by UseLanguage decides its text. That is why
  // each call to it follows a switch.
  UseLanguage(Language::kChinese, {});
  const FileStatus chinese = StatusOf(c.message);
  // If the message cannot be converted, "?" takes its place and the comparison still runs.
  EXPECT_EQ(chinese.text, Utf8FromText(c.message).value_or("?"));
  EXPECT_EQ(chinese.reason, c.reason);
  // The English comes from the catalogue in the build folder, which must be built before this test
  // runs. The macro has to be a string literal, since it is joined to the path at compile time.
  UseLanguage(Language::kEnglish, BATCHJPEG_BINARY_DIR "/share/locale");
  const FileStatus english = StatusOf(c.message);
  EXPECT_EQ(english.text, Utf8(c.english));
  EXPECT_EQ(english.reason, c.reason);
  // Leaves Chinese set for later tests in the same process. The checks above are EXPECTs, which do
  // not return, so a failed one still reaches this line.
  UseLanguage(Language::kChinese, {});
}

// Codes 0 and -5 share the unknown error. A SizeChoice of {47, 0, 0} reports only the quality,
// while {30, 1600, 1200} adds the scaled size. The engine's and the plan's constants are used
// directly, as they have no leading field to cut off. The last row is an output path and no
// status: it must come through unchanged in both languages.
INSTANTIATE_TEST_SUITE_P(
    Table, FileStatusTest,
    ::testing::Values(
        StatusCase{"Converted", WorkerMessage(1), u8"    Done! 3 KB", ""},
        StatusCase{"KeptSmaller", WorkerMessage(2),
                   u8"    Done! 3 KB (original smaller, kept)", "kept-smaller"},
        StatusCase{"KeptAtQuality", WorkerMessage(3),
                   u8"    Done! 3 KB (already at the quality, kept)", "kept-at-quality"},
        StatusCase{"Unknown", WorkerMessage(0), u8"Failed: unknown error", "unknown"},
        StatusCase{"UnknownCode", WorkerMessage(-5), u8"Failed: unknown error", "unknown"},
        StatusCase{"Missing", WorkerMessage(-1), u8"Failed: file not found", "missing"},
        StatusCase{"OutOfMemory", WorkerMessage(-2), u8"Failed: out of system resources",
                   "out-of-memory"},
        StatusCase{"Unsupported", WorkerMessage(-3), u8"Failed: file format not supported",
                   "unsupported"},
        StatusCase{"EncodeFailed", WorkerMessage(-4), u8"Failed: error while encoding",
                   "encode-failed"},
        StatusCase{"EncodeOutOfMemory", WorkerMessage(-6),
                   u8"Failed: out of resources while encoding", "encode-out-of-memory"},
        StatusCase{"BadParameters", WorkerMessage(-7), u8"Failed: bad encoding parameters",
                   "bad-parameters"},
        StatusCase{"Unwritable", WorkerMessage(-8), u8"Failed: cannot write to the save folder",
                   "unwritable"},
        StatusCase{"DiskFull", WorkerMessage(-9), u8"Failed: disk full", "disk-full"},
        StatusCase{"Damaged", WorkerMessage(-10), u8"Failed: file is damaged", "damaged"},
        StatusCase{"Unreadable", WorkerMessage(-11), u8"Failed: cannot read the file",
                   "unreadable"},
        StatusCase{"TooLarge", WorkerMessage(-12), u8"Failed: picture too large", "too-large"},
        StatusCase{"OverSizeLimit", WorkerMessage(-13),
                   u8"Failed: cannot compress within the size limit", "over-size-limit"},
        StatusCase{"LimitChoseQuality", WorkerMessage(1, 3 * 1024, worker::SizeChoice{47, 0, 0}),
                   u8"    Done! 3 KB (quality 47)", ""},
        StatusCase{"LimitScaledDown",
                   WorkerMessage(1, 3 * 1024, worker::SizeChoice{30, 1600, 1200}),
                   u8"    Done! 3 KB (quality 30, scaled down to 1600×1200)", ""},
        StatusCase{"EngineSaveFolder", Text(engine::kStatusCannotWriteSaveFolder),
                   u8"Failed: cannot write to the save folder", "unwritable"},
        StatusCase{"EngineNotNeeded", Text(engine::kStatusNotNeeded), u8"  Not needed", ""},
        StatusCase{"EngineWorkerFailed", Text(engine::kStatusUnknownFailure),
                   u8"Failed: unknown reason", "worker-failed"},
        StatusCase{"FolderName", Text(kStatusFolderNameNotUtf8),
                   u8"Failed: the folder name is not UTF-8", "folder-name-not-utf8"},
        StatusCase{"UpToDate", Text(kStatusUpToDate),
                   u8"output exists and is newer than the original: not needed", ""},
        StatusCase{"NoStatusAtAll", "output/a.jpg", u8"output/a.jpg", ""}),
    [](const ::testing::TestParamInfo<StatusCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bj::cli

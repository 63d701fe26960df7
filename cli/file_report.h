// The line each file gets on standard output, in its two forms: tab-separated fields
// for people and shell tools, or one JSON object per line (--json) for programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bj::cli {

enum class FileOutcome {
  kConverted,
  kSkipped,
  kFailed,
  kWouldConvert,  // a dry run's plan
  kWouldSkip,
};

std::string_view OutcomeWord(FileOutcome outcome);

struct FileReport {
  std::string path;  // as the file system holds it: any bytes but NUL
  FileOutcome outcome = FileOutcome::kFailed;
  std::int64_t bytesBefore = -1;  // -1: not known
  std::int64_t bytesAfter = -1;   // -1: nothing written
  std::string status;             // UTF-8: the status as the window shows it, or a plan
  std::string reason = {};        // a failed or kept file's reason word (FileStatus), else empty
  // What a size limit chose for the output: its quality (0: none), and the size it was
  // scaled down to (0 x 0: not scaled).
  std::int32_t quality = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// "path\toutcome\tbefore\tafter\tstatus\n". A backslash, tab, newline or carriage return
// in the path or the status is written as \\ \t \n \r, so one file is always one line
// of five fields; an unknown size is "-"; the status goes without the blanks the window
// puts before it.
std::string FileLine(const FileReport& report);

// {"type":"file","path":…,"outcome":…,"bytes_before":…,"bytes_after":…,"status":…},
// with "path_base64" holding the path's own bytes when they are not UTF-8, and after
// the status the size limit's "quality" (and "width" and "height" where it scaled), and
// "reason" for a failed or kept file.
std::string FileJson(const FileReport& report);

}  // namespace bj::cli

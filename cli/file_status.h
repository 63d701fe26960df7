// A file's status as the command line reports it. The messages of the workers and the
// engine are data and stay Chinese; the command line shows what they report, by its
// result code, in the user's language, with a stable English reason word for scripts.
#pragma once

#include <string>
#include <string_view>

namespace bj::cli {

struct FileStatus {
  std::string text;    // UTF-8, in the user's language
  std::string reason;  // for a failed or kept file ("damaged", "kept-smaller", ...), else empty
};

// The status of a message of a worker, of the engine or of this program's own plan.
FileStatus StatusOf(std::string_view message);

// The command line's own statuses, as its plan writes them.
inline constexpr std::string_view kStatusFolderNameNotUtf8 = "失败！原因：目录名不是 UTF-8，无法处理";
inline constexpr std::string_view kStatusUpToDate = "输出已存在且比原图新，不需要处理";

}  // namespace bj::cli

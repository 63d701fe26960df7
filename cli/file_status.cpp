#include "cli/file_status.h"

#include <array>
#include <optional>

#include "cli/terminal_text.h"
#include "cli/translation.h"
#include "engine/per_file_job.h"
#include "imaging/convert/convert.h"
#include "platform/text.h"
#include "worker/result_lines.h"

namespace bj::cli {

namespace {

struct WholeStatus {
  std::string_view chinese;
  std::string_view word;
};

// Statuses of the engine and of the plan, shown whole.
constexpr std::array kWholeStatuses{
    WholeStatus{TrMark("  不需要处理！"), {}},
    WholeStatus{TrMark("失败！未知原因"), "worker-failed"},
    WholeStatus{TrMark("失败！原因：目录名不是 UTF-8，无法处理"), "folder-name-not-utf8"},
    WholeStatus{TrMark("输出已存在且比原图新，不需要处理"), {}},
};

}  // namespace

FileStatus StatusOf(std::string_view message) {
  static_assert(kWholeStatuses[0].chinese == engine::kStatusNotNeeded);
  static_assert(kWholeStatuses[1].chinese == engine::kStatusUnknownFailure);
  static_assert(kWholeStatuses[2].chinese == kStatusFolderNameNotUtf8);
  static_assert(kWholeStatuses[3].chinese == kStatusUpToDate);
  // First, as one of them reads like a worker's failure with a reason of its own.
  for (const WholeStatus& status : kWholeStatuses) {
    if (status.chinese == message) return {TerminalText(Tr(status.chinese)), std::string(status.word)};
  }
  const std::optional<worker::ResultMessage> result = worker::ParseResultMessage(message);
  if (!result) return {TerminalText(message), {}};
  const std::optional<worker::ResultStatus> status = worker::ResultStatusOf(result->code);
  if (result->code < imaging::kConvertOk) {
    // Every failure read back has a status; a reason no code gives is shown as the
    // worker wrote it, an unknown failure's.
    const bool known = status->text == result->reason;
    return {TerminalText(Tr("失败！原因：") + (known ? Tr(status->text) : result->reason)),
            std::string(status->word)};
  }
  Text text = Tr("    处理成功！%1 KB", {IntToText(result->kilobytes)});
  if (const auto& choice = result->choice) {
    text += choice->width > 0
                ? Tr("（质量 %1，缩小为 %2×%3）", {IntToText(choice->quality),
                                                  IntToText(choice->width),
                                                  IntToText(choice->height)})
                : Tr("（质量 %1）", {IntToText(choice->quality)});
  }
  if (!status) return {TerminalText(text), {}};
  return {TerminalText(text + Tr(status->text)), std::string(status->word)};
}

}  // namespace bj::cli

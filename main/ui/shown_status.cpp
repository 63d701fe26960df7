#include "main/ui/shown_status.h"

#include <array>
#include <optional>

#include "engine/per_file_job.h"
#include "imaging/convert/convert.h"
#include "main/preview/preview_sizes.h"
#include "main/toolkit/window_text.h"
#include "worker/result_lines.h"

namespace bj::ui {

namespace {

// The engine's own statuses, shown whole.
constexpr std::array kEngineStatuses{
    WindowText::Mark("  不需要处理！"),
    WindowText::Mark("失败！未知原因"),
};

// Every failure read back has a status; a reason no code gives is shown as the worker
// wrote it, an unknown failure's.
Text ShownReason(const worker::ResultMessage& result) {
  const worker::ResultStatus status = *worker::ResultStatusOf(result.code);
  return status.text == result.reason ? WindowText::TrStatus(status.text) : result.reason;
}

}  // namespace

Text ShownStatus(std::string_view message) {
  static_assert(engine::kStatusNotNeeded == kEngineStatuses[0]);
  static_assert(engine::kStatusUnknownFailure == kEngineStatuses[1]);
  for (const std::string_view status : kEngineStatuses) {
    if (status == message) return WindowText::Tr(status);
  }
  const std::optional<worker::ResultMessage> result = worker::ParseResultMessage(message);
  if (!result) return Text(message);
  if (result->code < imaging::kConvertOk) {
    return WindowText::Tr("失败！原因：") + ShownReason(*result);
  }
  Text shown = WindowText::Tr("    处理成功！%1 KB", {IntToText(result->kilobytes)});
  // The note of a success that kept its original.
  if (const auto status = worker::ResultStatusOf(result->code)) {
    shown += WindowText::TrStatus(status->text);
  }
  if (result->choice) shown += preview::ShownSizeChoice(*result->choice);
  return shown;
}

}  // namespace bj::ui

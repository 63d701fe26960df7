#include "main/ui/shown_status.h"

#include <array>
#include <cstdint>
#include <utility>

#include "engine/per_file_job.h"
#include "main/preview/preview_sizes.h"
#include "main/toolkit/window_text.h"
#include "worker/result_lines.h"

namespace bj::ui {

namespace {

using Reason = std::pair<std::int32_t, std::string_view>;

// The worker's reasons by code (worker::ErrorMessage gives the same texts).
constexpr std::array kReasons{
    Reason{0, WindowText::Mark("未知错误")},
    Reason{-1, WindowText::Mark("文件不存在")},
    Reason{-2, WindowText::Mark("系统资源不足")},
    Reason{-3, WindowText::Mark("该文件格式不被支持")},
    Reason{-4, WindowText::Mark("编码时出错")},
    Reason{-6, WindowText::Mark("编码时系统资源不足")},
    Reason{-7, WindowText::Mark("编码参数错误")},
    Reason{-8, WindowText::Mark("无法写入保存目录")},
    Reason{-9, WindowText::Mark("磁盘空间不足")},
    Reason{-10, WindowText::Mark("文件已损坏")},
    Reason{-11, WindowText::Mark("无法读取文件")},
    Reason{-12, WindowText::Mark("图片尺寸过大")},
    Reason{-13, WindowText::Mark("无法压缩到限定大小")},
};

// The engine's own statuses, shown whole.
constexpr std::array kEngineStatuses{
    WindowText::Mark("  不需要处理！"),
    WindowText::Mark("失败！未知原因"),
};

Text ShownReason(const worker::ResultMessage& result) {
  for (const auto& [code, reason] : kReasons) {
    if (code == result.code && reason == result.reason) return WindowText::Tr(reason);
  }
  return result.reason;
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
  if (result->code < 1) return WindowText::Tr("失败！原因：") + ShownReason(*result);
  Text shown = WindowText::Tr("    处理成功！%1 KB", {IntToText(result->kilobytes)});
  if (result->code == 2) shown += WindowText::Tr("（原图更小，已保留）");
  if (result->code == 3) shown += WindowText::Tr("（已是目标质量，已保留）");
  if (result->choice) shown += preview::ShownSizeChoice(*result->choice);
  return shown;
}

}  // namespace bj::ui

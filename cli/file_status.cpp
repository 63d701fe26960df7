#include "cli/file_status.h"

#include <array>
#include <cstdint>

#include "cli/terminal_text.h"
#include "cli/translation.h"
#include "engine/per_file_job.h"
#include "platform/text.h"
#include "worker/result_lines.h"

namespace bj::cli {

namespace {

struct Reason {
  std::int32_t code;
  std::string_view word;
  std::string_view chinese;  // the worker's reason text for the code
};

// Failures by the worker's result code, and the two ways a success keeps the original.
constexpr std::array kReasons{
    Reason{0, "unknown", TrMark("未知错误")},
    Reason{-1, "missing", TrMark("文件不存在")},
    Reason{-2, "out-of-memory", TrMark("系统资源不足")},
    Reason{-3, "unsupported", TrMark("该文件格式不被支持")},
    Reason{-4, "encode-failed", TrMark("编码时出错")},
    Reason{-6, "encode-out-of-memory", TrMark("编码时系统资源不足")},
    Reason{-7, "bad-parameters", TrMark("编码参数错误")},
    Reason{-8, "unwritable", TrMark("无法写入保存目录")},
    Reason{-9, "disk-full", TrMark("磁盘空间不足")},
    Reason{-10, "damaged", TrMark("文件已损坏")},
    Reason{-11, "unreadable", TrMark("无法读取文件")},
    Reason{-12, "too-large", TrMark("图片尺寸过大")},
    Reason{-13, "over-size-limit", TrMark("无法压缩到限定大小")},
    Reason{2, "kept-smaller", TrMark("（原图更小，已保留）")},
    Reason{3, "kept-at-quality", TrMark("（已是目标质量，已保留）")},
};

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

const Reason* ReasonOf(std::int32_t code) {
  for (const Reason& reason : kReasons) {
    if (reason.code == code) return &reason;
  }
  return nullptr;
}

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
  const Reason* reason = ReasonOf(result->code);
  if (result->code < 1) {
    const bool known = reason != nullptr && !reason->chinese.empty() && reason->chinese == result->reason;
    return {TerminalText(Tr("失败！原因：") + (known ? Tr(reason->chinese) : result->reason)),
            reason != nullptr ? std::string(reason->word) : "unknown"};
  }
  Text text = Tr("    处理成功！%1 KB", {IntToText(result->kilobytes)});
  if (const auto& choice = result->choice) {
    text += choice->width > 0
                ? Tr("（质量 %1，缩小为 %2×%3）", {IntToText(choice->quality),
                                                  IntToText(choice->width),
                                                  IntToText(choice->height)})
                : Tr("（质量 %1）", {IntToText(choice->quality)});
  }
  if (reason == nullptr) return {TerminalText(text), {}};
  return {TerminalText(text + Tr(reason->chinese)), std::string(reason->word)};
}

}  // namespace bj::cli

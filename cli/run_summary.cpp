#include "cli/run_summary.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/terminal_text.h"
#include "platform/text.h"

namespace bj::cli {

namespace {

double Seconds(std::chrono::steady_clock::duration elapsed) {
  return std::chrono::duration<double>(elapsed).count();
}

}  // namespace

std::string HumanBytes(std::int64_t bytes) {
  constexpr std::array<const char*, 4> kUnits{"KB", "MB", "GB", "TB"};
  const char* sign = bytes < 0 ? "-" : "";
  const auto magnitude = static_cast<std::uint64_t>(std::llabs(bytes));
  if (magnitude < 1024) return sign + IntToText(static_cast<std::int64_t>(magnitude)) + " B";
  double value = static_cast<double>(magnitude) / 1024;
  std::size_t unit = 0;
  while (value >= 1024 && unit + 1 < kUnits.size()) value /= 1024, ++unit;
  char text[32];
  std::snprintf(text, sizeof text, "%s%.1f %s", sign, value, kUnits[unit]);
  return text;
}

std::string SummaryText(const RunSummary& summary) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", Seconds(summary.elapsed));
  Text line = "转换 " + IntToText(summary.converted) + "，跳过 " + IntToText(summary.skipped) +
              "，失败 " + IntToText(summary.failed) + "，节省 " + HumanBytes(summary.BytesSaved()) +
              "，用时 " + seconds + " 秒";
  if (summary.interrupted) line += "（已中断）";
  return TerminalText(line) + "\n";
}

std::string SummaryJson(const RunSummary& summary) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", Seconds(summary.elapsed));
  return "{\"type\":\"summary\",\"converted\":" + IntToText(summary.converted) +
         ",\"skipped\":" + IntToText(summary.skipped) + ",\"failed\":" + IntToText(summary.failed) +
         ",\"bytes_before\":" + IntToText(summary.bytesBefore) +
         ",\"bytes_after\":" + IntToText(summary.bytesAfter) +
         ",\"bytes_saved\":" + IntToText(summary.BytesSaved()) + ",\"seconds\":" + seconds +
         ",\"interrupted\":" + (summary.interrupted ? "true" : "false") + "}\n";
}

}  // namespace bj::cli

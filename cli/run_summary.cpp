/*
 * Writes the totals of a run in two forms: a translated sentence with rounded sizes, and a JSON
 * object with exact byte counts and fixed English keys. Both take the saving from BytesSaved,
 * which is negative when the outputs are larger than their sources.
 */
#include "cli/run_summary.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/terminal_text.h"
#include "cli/translation.h"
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
  // The size is scaled without its sign, so a loss picks its unit as a gain does: -1536 gives -1.5
  // KB.
  const auto magnitude = static_cast<std::uint64_t>(std::llabs(bytes));
  if (magnitude < 1024) return sign + IntToText(static_cast<std::int64_t>(magnitude)) + " B";
  // The value is in KB from here, matching unit 0: 1572864 bytes become 1536 KB, then 1.5 MB.
  // Beyond TB the number just grows.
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
  Text line = Tr("转换 %1，跳过 %2，失败 %3，节省 %4，用时 %5 秒",
                 {IntToText(summary.converted), IntToText(summary.skipped),
                  IntToText(summary.failed), HumanBytes(summary.BytesSaved()), seconds});
  if (summary.interrupted) line += Tr("（已中断）");
  return TerminalText(line) + "\n";
}

std::string SummaryJson(const RunSummary& summary) {
  char seconds[32];
  // JSON needs a point as the decimal mark, so LC_NUMERIC must stay with a locale that uses one.
  std::snprintf(seconds, sizeof seconds, "%.3f", Seconds(summary.elapsed));
  return "{\"type\":\"summary\",\"converted\":" + IntToText(summary.converted) +
         ",\"skipped\":" + IntToText(summary.skipped) + ",\"failed\":" + IntToText(summary.failed) +
         ",\"bytes_before\":" + IntToText(summary.bytesBefore) +
         ",\"bytes_after\":" + IntToText(summary.bytesAfter) +
         ",\"bytes_saved\":" + IntToText(summary.BytesSaved()) + ",\"seconds\":" + seconds +
         ",\"interrupted\":" + (summary.interrupted ? "true" : "false") + "}\n";
}

}  // namespace bj::cli

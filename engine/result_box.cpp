/*
 * Finds a row's result lines in a box text and cuts them out. The two text functions hold the
 * logic and take no lock; MemoryResultBox locks its mutex before calling them, so finding and
 * rewriting happen as one step.
 */
#include "engine/result_box.h"

namespace bj::engine {

bool TakeLineFromText(Text& box, std::int32_t row, std::optional<worker::ResultLine>& taken) {
  taken = worker::FindResultLine(box, row);
  if (!taken) return false;
  box = worker::RemoveWholeLines(box, taken->line);
  return true;
}

bool RemoveRowLinesFromText(Text& box, std::int32_t row) {
  bool changed = false;
  // Each pass must remove the line it found, or the loop would never end.
  while (const auto stale = worker::FindResultLine(box, row)) {
    box = worker::RemoveWholeLines(box, stale->line);
    changed = true;
  }
  return changed;
}

void MemoryResultBox::Append(std::string_view line) {
  const std::lock_guard lock(mutex_);
  lines_ += line;
  lines_ += "\r\n";
}

std::optional<worker::ResultLine> MemoryResultBox::TakeLine(std::int32_t row) {
  const std::lock_guard lock(mutex_);
  std::optional<worker::ResultLine> taken;
  TakeLineFromText(lines_, row, taken);
  return taken;
}

void MemoryResultBox::RemoveRowLines(std::int32_t row) {
  const std::lock_guard lock(mutex_);
  RemoveRowLinesFromText(lines_, row);
}

}  // namespace bj::engine

// Where workers' result lines wait until their jobs take them: the window keeps them in
// its hidden result box (stored with the settings, so they come back at the next
// start), other front ends in memory. The engine appends each line as it arrives and
// takes out the line of a row, always holding the result lock around a take or a
// removal, so no worker's line comes in between a look and its write-back.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/text.h"
#include "worker/result_lines.h"

namespace bj::engine {

class ResultBox {
 public:
  virtual ~ResultBox() = default;

  // A worker's line, without its CR LF; on the thread the engine's listener posts to.
  virtual void Append(std::string_view line) = 0;
  // The row's line, taken out of the box with every whole line equal to it; none when
  // the row has no line there.
  virtual std::optional<worker::ResultLine> TakeLine(std::int32_t row) = 0;
  // Removes every line of the row: one still there can only be an answer that came
  // too late for an earlier job, or one kept from an earlier run.
  virtual void RemoveRowLines(std::int32_t row) = 0;
};

// The same two steps on a box held as one text of CR LF lines; true when it changed.
bool TakeLineFromText(Text& box, std::int32_t row, std::optional<worker::ResultLine>& taken);
bool RemoveRowLinesFromText(Text& box, std::int32_t row);

// A box in memory, for front ends without a window.
class MemoryResultBox : public ResultBox {
 public:
  void Append(std::string_view line) override;
  std::optional<worker::ResultLine> TakeLine(std::int32_t row) override;
  void RemoveRowLines(std::int32_t row) override;

 private:
  std::mutex mutex_;
  Text lines_;
};

}  // namespace bj::engine

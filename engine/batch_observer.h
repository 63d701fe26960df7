// What a batch tells its front end: each row as it starts and ends, with its outcome
// and sizes, the running totals, and the end of the batch. A front end draws its cells
// and captions, its progress line or its summary from these events alone.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/file_list.h"
#include "platform/text.h"

namespace bj::engine {

enum class RowOutcome {
  kSkipped,         // smaller than the minimum size: not converted, not counted
  kConverted,       // the worker wrote the output
  kFailed,          // the worker, or the engine itself, reported why it could not
  kUnknownFailure,  // the worker ended without a line, could not start, or was stopped
};

struct RowResult {
  std::int32_t row = 0;
  RowOutcome outcome = RowOutcome::kUnknownFailure;
  // The status line of the outcome: the worker's own message for kConverted
  // ("    处理成功！N KB") and kFailed ("失败！原因：…"), the engine's for the others.
  Text message;
  std::int64_t sourceSize = -1;  // bytes; -1 when the source cannot be examined
  std::int64_t outputSize = -1;  // bytes of the written output; -1 unless converted
};

// Counts of the batch so far. Rows are counted from the first row to the last.
struct BatchTotals {
  std::int32_t rows = 0;  // the rows the batch has to do
  std::int32_t started = 0;
  std::int32_t finished = 0;  // every outcome, the skipped rows included
  std::int32_t converted = 0;
  std::int32_t skipped = 0;
  std::int32_t failed = 0;                // kFailed and kUnknownFailure
  std::int64_t finishedSourceBytes = 0;   // the sources of every finished row
  std::int64_t convertedSourceBytes = 0;  // the sources of the converted rows
  std::int64_t outputBytes = 0;           // their outputs
};

struct BatchSummary {
  BatchTotals totals;
  // Stop() ended it before every row had started.
  bool stopped = false;
  std::chrono::steady_clock::duration elapsed{};
};

// The events come from the engine's threads, never from the front end's own: a row's
// from its job thread, the others from the dispatcher thread. Events of different rows
// may come at the same time.
class BatchObserver {
 public:
  virtual ~BatchObserver() = default;

  // Before the row's file is looked at.
  virtual void RowStarted(std::int32_t /*row*/, const ListedFile& /*file*/) {}
  // The row is not skipped: its worker is about to start.
  virtual void RowConverting(std::int32_t /*row*/) {}
  // The row's outcome, with the totals that include it.
  virtual void RowFinished(const RowResult& /*result*/, const BatchTotals& /*totals*/) {}
  // After each row has been handed to its job.
  virtual void RowHandedOut(const BatchTotals& /*totals*/) {}
  // Once every job of the batch has ended; not after Shutdown().
  virtual void BatchFinished(const BatchSummary& /*summary*/) {}
};

}  // namespace bj::engine

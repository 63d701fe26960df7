// The per-file job: one row of the batch, on a thread of its own. It skips a file
// under the minimum size, or hands it to a worker process and waits for the worker's
// result line in the result box; it reports the outcome, counts it, and gives its job
// slot back, whichever way it ends.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/batch_observer.h"
#include "engine/counting_semaphore.h"
#include "platform/text.h"

namespace bj::engine {

class BatchTargets;
class JobSettingsStore;
class LeftoverWorkers;
class ResultBox;
class ResultBoxInbox;

// The engine's own status lines, for the outcomes no worker reports.
inline constexpr std::string_view kStatusNotNeeded = "  不需要处理！";
inline constexpr std::string_view kStatusUnknownFailure = "失败！未知原因";
// The save folder is missing and cannot be made (the worker's reason for a target it
// cannot write).
inline constexpr std::string_view kStatusCannotWriteSaveFolder = "失败！原因：无法写入保存目录";

// How long a worker may take before its job gives up on it and kills it.
inline constexpr std::chrono::milliseconds kWorkerTimeLimit{std::chrono::minutes(10)};
// The longest wait between two looks into the result box when no line arrives.
inline constexpr std::chrono::milliseconds kPollInterval{500};

// What every job of the engine shares.
struct JobEnvironment {
  JobSettingsStore& settings;
  ResultBox& resultBox;
  ResultBoxInbox& inbox;
  Text workerPath;  // written out again from the embedded worker when missing
  std::int32_t resultLock;
  // Raised when the engine shuts down: jobs end at once, leaving their workers to
  // finish as leftovers.
  const std::atomic<bool>& stopping;
  // Raised before stopping when the workers still running are to be killed instead;
  // each job then ends only once its worker is gone.
  const std::atomic<bool>& killing;
  LeftoverWorkers& leftovers;
  std::chrono::milliseconds workerTimeLimit = kWorkerTimeLimit;
};

// The totals of one batch. The events that carry them are sent while they are held,
// so an observer hears them one at a time and in the order of their counts.
class BatchTally {
 public:
  explicit BatchTally(std::int32_t rows) { totals_.rows = rows; }
  BatchTally(const BatchTally&) = delete;
  BatchTally& operator=(const BatchTally&) = delete;

  void HandedOut(BatchObserver& observer);
  void Finished(const RowResult& result, BatchObserver& observer);
  BatchTotals Snapshot() const;

 private:
  mutable std::mutex mutex_;
  BatchTotals totals_;
};

// What the jobs of one batch share.
struct BatchRun {
  const std::vector<ListedFile>& files;
  BatchTargets& targets;
  BatchObserver& observer;
  BatchTally& tally;
};

// The job for row (1-based). The dispatcher has taken one of slots for it.
void RunPerFileJob(const JobEnvironment& environment, BatchRun& batch, SemaphoreHandle slots,
                   std::int32_t row);

}  // namespace bj::engine

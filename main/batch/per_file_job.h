// The per-file job: one row of the batch, on a thread of its own. It skips a file
// under the minimum size, or hands it to a worker process and waits for the worker's
// result line in the result box; it shows the outcome in the row's status column,
// counts it, and gives its job slot back, whichever way it ends.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "main/batch/counting_semaphore.h"
#include "platform/text.h"

namespace bj::ui {
class Toolkit;
}

namespace bj::batch {

struct BatchState;
class BatchTargets;
class FileList;
class JobSettingsStore;
class LeftoverWorkers;
class ResultBoxInbox;

// Status texts of the list view's column "状态".
inline constexpr std::string_view kStatusNotNeeded = "  不需要处理！";
inline constexpr std::string_view kStatusProcessing = "正在处理。。。";
inline constexpr std::string_view kStatusUnknownFailure = "失败！未知原因";
// The save folder is missing and cannot be made (the worker's reason for a target it
// cannot write).
inline constexpr std::string_view kStatusCannotWriteSaveFolder = "失败！原因：无法写入保存目录";

// How long a worker may take before its job gives up on it and kills it.
inline constexpr std::chrono::milliseconds kWorkerTimeLimit{std::chrono::minutes(10)};
// The longest wait between two looks into the result box when no line arrives.
inline constexpr std::chrono::milliseconds kPollInterval{500};

// What every job of the program shares.
struct JobEnvironment {
  ui::Toolkit& toolkit;
  const FileList& files;
  BatchTargets& targets;
  const JobSettingsStore& settings;
  BatchState& state;
  const std::atomic<bool>& autoScroll;
  ResultBoxInbox& inbox;
  Text workerPath;  // written out again from the embedded worker when missing
  std::int32_t resultLock;
  // Raised when the window closes: jobs end at once, leaving their workers to finish
  // as leftovers.
  const std::atomic<bool>& stopping;
  LeftoverWorkers& leftovers;
  std::chrono::milliseconds workerTimeLimit = kWorkerTimeLimit;
};

// The job for row (1-based). The dispatcher has taken one of slots for it.
void RunPerFileJob(const JobEnvironment& environment, SemaphoreHandle slots, std::int32_t row);

// Writes a row's status under the list lock.
void WriteStatus(const JobEnvironment& environment, std::int32_t row, std::string_view text);

}  // namespace bj::batch

#include "engine/per_file_job.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/batch_targets.h"
#include "engine/embedded_worker.h"
#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "engine/leftover_workers.h"
#include "engine/result_box.h"
#include "engine/result_box_inbox.h"
#include "engine/size_filter.h"
#include "engine/staged_output.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/processor_affinity.h"
#include "platform/replacement_file.h"
#include "platform/result_lock.h"
#include "platform/system_paths.h"
#include "worker/job_protocol.h"
#include "worker/result_lines.h"
#include "worker/worker_environment.h"

namespace bj::engine {

namespace {

using Clock = std::chrono::steady_clock;

// Gives the job's slot back however the job ends.
class SlotReturn {
 public:
  explicit SlotReturn(SemaphoreHandle slots) : slots_(std::move(slots)) {}
  ~SlotReturn() { CountingSemaphore::Release(slots_, 1); }
  SlotReturn(const SlotReturn&) = delete;
  SlotReturn& operator=(const SlotReturn&) = delete;

 private:
  SemaphoreHandle slots_;
};

struct Answer {
  bool stopped = false;  // the window closed: nothing more is shown or counted
  std::optional<worker::ResultLine> line;
};

const Answer kStopped{.stopped = true, .line = std::nullopt};

// A failure that the main program finds itself, shown as a worker's reason would be.
Answer Failed(std::string_view status) {
  return {.stopped = false, .line = worker::ResultLine{.line = {}, .message = Text(status)}};
}

// A line of this row already in the box can only be an answer that came too late for
// an earlier job, or one kept from an earlier run: it must not pass for this one's.
void RemoveStaleLines(const JobEnvironment& environment, std::int32_t row) {
  const ResultLock lock = ResultLock::Acquire(environment.resultLock);
  if (!lock.held()) return;
  environment.resultBox.RemoveRowLines(row);
}

// One look into the box. The row's line, when there, is taken out of it in the same
// hold of the lock, so no worker's line can come in between the look and the take.
std::optional<worker::ResultLine> TakeResultLine(const JobEnvironment& environment,
                                                 std::int32_t row) {
  const ResultLock lock = ResultLock::Acquire(environment.resultLock);
  if (!lock.held()) return std::nullopt;
  return environment.resultBox.TakeLine(row);
}

// Another copy of the program may have removed the shared worker file when its window
// closed; it is written again rather than failing every remaining row.
ChildProcess StartWorker(const JobEnvironment& environment, const Text& job) {
  if (!PathExists(environment.workerPath)) DeployWorker(environment.workerPath);
  const StartupProcessorsScope wholeMachine;
  const Text arguments[] = {job};
  return ChildProcess::Spawn(environment.workerPath, arguments,
                             worker::WorkerEnvironment(std::getenv("GLIBC_TUNABLES")));
}

// Ends a worker that must not go on, and removes what it may have left beside the
// output it was writing (outputPath, in the file system's form).
void KillWorker(ChildProcess& child, const std::string& outputPath) {
  child.Kill(SIGKILL);
  child.Wait();
  RemoveAbandonedTemporaries(outputPath);
}

// Looks into the box whenever a line arrives, and at least every poll interval, for as
// long as the worker lives; once it has ended, one look more decides, since a worker
// ends only after its line is in the box (or lost for good). The job ends only with
// its worker, so a batch never has more workers than job slots. A worker left running
// when the window closes takes afterLeftoverEnds with it, for when it has ended; one
// that is killed leaves nothing of outputPath's but a whole output.
Answer AwaitAnswer(const JobEnvironment& environment, ChildProcess& child, std::int32_t row,
                   std::uint64_t seen, const std::string& outputPath,
                   std::function<void()> afterLeftoverEnds) {
  const auto deadline = Clock::now() + environment.workerTimeLimit;
  Answer answer;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const auto step = std::clamp(left, std::chrono::milliseconds(0), kPollInterval);
    // Once its line is in, the worker's own end follows within moments.
    if (answer.line) {
      child.Wait(step);
    } else {
      environment.inbox.WaitForChange(seen, step);
    }
    seen = environment.inbox.Generation();
    if (environment.stopping.load()) {
      if (environment.killing.load()) {
        KillWorker(child, outputPath);
      } else {
        environment.leftovers.Adopt(std::move(child), std::move(afterLeftoverEnds), deadline);
      }
      return kStopped;
    }
    bool ended = child.TryWait().has_value();
    if (!ended && Clock::now() >= deadline) {
      KillWorker(child, outputPath);
      ended = true;
    }
    if (!answer.line) answer.line = TakeResultLine(environment, row);
    if (ended) return answer;
  }
}

// The worker's job for the row, with its own names where they can travel; otherwise
// with the names of a staged output, which is then kept in staged.
std::optional<Text> EncodeJobFor(const JobEnvironment& environment, const JobSettings& settings,
                                 const ListedFile& source, std::int32_t row,
                                 const OutputTarget& target, std::optional<StagedOutput>& staged) {
  worker::JobParameters job;
  job.row = row;
  job.resize = settings.resize;
  job.keepAspect = settings.keepAspect;
  job.quality = settings.quality;
  job.maxHeight = settings.maxHeight;
  job.maxWidth = settings.maxWidth;
  job.keepMetadata = settings.keepMetadata;
  job.keepLarger = settings.keepLarger;
  job.sizeLimit = settings.sizeLimit;
  job.keepDates = settings.keepDates;
  job.saveFolder = settings.saveFolder;
  job.resultBox = environment.inbox.id();
  job.sourcePath = source.path;
  job.resultLock = environment.resultLock;
  // A name that is not UTF-8 has no program text that leads back to it, and "{|}" in a
  // name or folder would reach the worker cut off: EncodeJob refuses it.
  const std::optional<Text> targetName = TextFromUtf8(target.name);
  if (targetName && SysPath(source.path) == source.systemPath) {
    job.targetName = *targetName;
    if (std::optional<Text> encoded = worker::EncodeJob(job)) return encoded;
  }
  std::optional<StagedOutput> prepared = StagedOutput::Prepare(source.systemPath, target);
  if (!prepared) return std::nullopt;
  staged.emplace(std::move(*prepared));
  job.sourcePath = staged->sourcePath();
  job.saveFolder = staged->saveFolder();
  job.targetName = staged->targetName();
  return worker::EncodeJob(job);
}

Answer Process(const JobEnvironment& environment, BatchTargets& targets,
               const JobSettings& settings, const ListedFile& source, std::int32_t row,
               OutputTarget& target) {
  const std::optional<std::string> saveFolder = SysPath(settings.saveFolder);
  if (!saveFolder) return {};
  target = targets.For(row, *saveFolder);
  // A save folder typed into the box that does not exist yet is made (with its parents)
  // when the first row that writes there starts; the worker itself never makes folders.
  if (!sys::MakeFolders(target.folder)) return Failed(kStatusCannotWriteSaveFolder);

  std::optional<StagedOutput> staging;
  const std::optional<Text> encoded =
      EncodeJobFor(environment, settings, source, row, target, staging);
  if (!encoded) return {};

  RemoveStaleLines(environment, row);
  if (environment.stopping.load()) return kStopped;
  const std::uint64_t seen = environment.inbox.Generation();
  ChildProcess child = StartWorker(environment, *encoded);
  if (!child.started()) return {};
  if (!staging) return AwaitAnswer(environment, child, row, seen, target.Path(), {});

  // A worker left running writes its output whole or not at all, so an output that is
  // there once it has ended is complete and gets its right name.
  const auto staged = std::make_shared<StagedOutput>(std::move(*staging));
  Answer answer = AwaitAnswer(environment, child, row, seen, staged->outputPath(),
                              [staged] { staged->Publish(); });
  if (answer.stopped) return answer;
  if (answer.line && worker::IsSuccessMessage(answer.line->message) && !staged->Publish()) {
    return Failed(kStatusCannotWriteSaveFolder);
  }
  return answer;
}

}  // namespace

void BatchTally::HandedOut(BatchObserver& observer) {
  const std::lock_guard lock(mutex_);
  ++totals_.started;
  observer.RowHandedOut(totals_);
}

void BatchTally::Finished(const RowResult& result, BatchObserver& observer) {
  const std::lock_guard lock(mutex_);
  ++totals_.finished;
  const std::int64_t source = std::max<std::int64_t>(result.sourceSize, 0);
  totals_.finishedSourceBytes += source;
  switch (result.outcome) {
    case RowOutcome::kSkipped:
      ++totals_.skipped;
      break;
    case RowOutcome::kConverted:
      ++totals_.converted;
      totals_.convertedSourceBytes += source;
      totals_.outputBytes += std::max<std::int64_t>(result.outputSize, 0);
      break;
    case RowOutcome::kFailed:
    case RowOutcome::kUnknownFailure:
      ++totals_.failed;
      break;
  }
  observer.RowFinished(result, totals_);
}

BatchTotals BatchTally::Snapshot() const {
  const std::lock_guard lock(mutex_);
  return totals_;
}

void RunPerFileJob(const JobEnvironment& environment, BatchRun& batch, SemaphoreHandle slots,
                   std::int32_t row) {
  const SlotReturn slot(std::move(slots));
  const ListedFile& source = batch.files[static_cast<std::size_t>(row) - 1];
  const JobSettings settings = environment.settings.Snapshot();
  RowResult result{.row = row,
                   .outcome = RowOutcome::kUnknownFailure,
                   .message = Text(kStatusUnknownFailure),
                   .sourceSize = sys::FileSize(source.systemPath),
                   .outputSize = -1};

  batch.observer.RowStarted(row, source);
  if (SkippedForSize(settings, result.sourceSize)) {
    result.outcome = RowOutcome::kSkipped;
    result.message = Text(kStatusNotNeeded);
    batch.tally.Finished(result, batch.observer);
    return;
  }
  batch.observer.RowConverting(row);

  OutputTarget target;
  const Answer answer = Process(environment, batch.targets, settings, source, row, target);
  if (answer.stopped) return;
  if (answer.line) {
    result.message = answer.line->message;
    if (worker::IsSuccessMessage(answer.line->message)) {
      result.outcome = RowOutcome::kConverted;
      result.outputSize = sys::FileSize(target.Path());
    } else {
      result.outcome = RowOutcome::kFailed;
    }
  }
  batch.tally.Finished(result, batch.observer);
}

}  // namespace bj::engine

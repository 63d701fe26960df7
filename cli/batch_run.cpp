/*
 * Adds up the source bytes of the planned rows, prints the lines already settled, then either
 * lists what a dry run would do or gives the batches to the engine one after another. The engine's
 * callbacks only store their event under a mutex and wake an eventfd. The main thread polls that
 * descriptor beside the one for signals, takes the stored rows and writes their lines through a
 * single Reporter. The Reporter's counts make the summary and, unless a signal came, decide the
 * exit status.
 */
#include "cli/batch_run.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "cli/file_report.h"
#include "cli/file_status.h"
#include "cli/progress_line.h"
#include "cli/run_summary.h"
#include "cli/terminal_text.h"
#include "cli/translation.h"
#include "engine/batch_engine.h"
#include "engine/embedded_worker.h"
#include "engine/result_box.h"
#include "engine/size_filter.h"
#include "platform/endpoint_claim.h"
#include "platform/file_descriptor.h"
#include "platform/runtime_dir.h"
#include "platform/system_paths.h"
#include "worker/result_lines.h"

namespace bj::cli {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExitFailed = 1;
// The shell's status for a program ended by a signal, for the signal that ended the run.
constexpr int kExitBySignalBase = 128;
// While a progress line is shown this also bounds the sleep of the poll in RunPlan, so that the
// line keeps moving when no file finishes.
constexpr auto kProgressPeriod = std::chrono::milliseconds(250);

// Wakes the main loop from the engine's threads.
class Wakeup {
 public:
  // Non-blocking, because Drain runs after every poll, also when a signal or the timeout ended it
  // and the counter is zero; a blocking read would hang the main loop there.
  Wakeup() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  int fd() const { return fd_.get(); }
  void Notify() const {
    // Each write adds to the eventfd's counter, so several notices before the next Drain merge
    // into one wake-up. No row is lost by that, as the rows themselves wait in RunObserver.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd_.get(), &one, sizeof one);
  }
  void Drain() const {
    std::uint64_t count;
    [[maybe_unused]] const ssize_t n = ::read(fd_.get(), &count, sizeof count);
  }

 private:
  FileDescriptor fd_;
};

// Hands the engine's events to the main thread, which alone writes to the terminal.
class RunObserver : public engine::BatchObserver {
 public:
  explicit RunObserver(const Wakeup& wakeup) : wakeup_(wakeup) {}

  // The row is stored before the notice is sent. The other way round, the main thread could wake,
  // find the list empty and go back to sleep with the row left behind.
  void RowFinished(const engine::RowResult& result, const engine::BatchTotals&) override {
    {
      std::lock_guard lock(mutex_);
      finished_.push_back(result);
    }
    wakeup_.Notify();
  }
  // The flag shares the rows' lock, so a Take that sees the end also returns the rows stored
  // before it.
  void BatchFinished(const engine::BatchSummary&) override {
    {
      std::lock_guard lock(mutex_);
      batchDone_ = true;
    }
    wakeup_.Notify();
  }

  // The rows finished since the last call, and whether the batch has ended.
  bool Take(std::vector<engine::RowResult>& rows) {
    std::lock_guard lock(mutex_);
    // The swap keeps the lock short, but brings the caller's previous rows back into finished_;
    // without the clear they would be reported a second time.
    rows.swap(finished_);
    finished_.clear();
    // Reset as it is read, so that one observer can serve the next batch.
    return std::exchange(batchDone_, false);
  }

 private:
  const Wakeup& wakeup_;
  std::mutex mutex_;
  std::vector<engine::RowResult> finished_;
  bool batchDone_ = false;
};

// The main thread's writing: the file lines, the progress line, the summary.
class Reporter {
 public:
  // Standard error alone decides on the progress line, so it still shows when the file lines go
  // into a pipe.
  Reporter(bool json, std::int32_t files, std::int64_t bytes)
      : json_(json), progress_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()) {
    counts_.filesTotal = files;
    counts_.bytesTotal = bytes;
  }

  void Report(const FileReport& report) {
    // Both streams may share one terminal, where the file line would otherwise be written into the
    // progress line.
    ClearProgress();
    const std::string line = json_ ? FileJson(report) : FileLine(report);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    switch (report.outcome) {
      case FileOutcome::kConverted:
        ++summary_.converted;
        // A size of -1 means not known and must not lower the sum.
        summary_.bytesBefore += std::max<std::int64_t>(report.bytesBefore, 0);
        summary_.bytesAfter += std::max<std::int64_t>(report.bytesAfter, 0);
        break;
      case FileOutcome::kFailed:
        ++summary_.failed;
        break;
      case FileOutcome::kSkipped:
      case FileOutcome::kWouldSkip:
        ++summary_.skipped;
        break;
      case FileOutcome::kWouldConvert:
        break;
    }
  }

  // A row of the batch has ended (reported or not).
  void CountDone(std::int64_t sourceBytes) {
    // Separate from Report, because settled lines are reported too but are not part of filesTotal,
    // which holds only the rows to convert.
    ++counts_.filesDone;
    counts_.bytesDone += std::max<std::int64_t>(sourceBytes, 0);
  }

  // Draws the progress line when it is due; the time until the next one.
  std::chrono::milliseconds DrawProgress() {
    // A negative timeout lets poll wait for an event alone, as there is no line to redraw.
    if (!progress_) return std::chrono::milliseconds(-1);
    const Clock::time_point now = Clock::now();
    if (now >= nextDraw_) {
      rate_.Add(now, counts_.bytesDone);
      counts_.elapsed = now - start_;
      counts_.recentBytesPerSecond = rate_.BytesPerSecond();
      const std::string line = "\r" + FormatProgress(counts_) + "\033[K";
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fflush(stderr);
      shown_ = true;
      nextDraw_ = now + kProgressPeriod;
    }
    // The cast cuts off the fraction, so one millisecond is added to keep poll from waking just
    // before the line is due: with 120.7 ms left it waits 121, not 120.
    return std::chrono::duration_cast<std::chrono::milliseconds>(nextDraw_ - now) +
           std::chrono::milliseconds(1);
  }

  void Finish(bool interrupted) {
    ClearProgress();
    summary_.elapsed = Clock::now() - start_;
    summary_.interrupted = interrupted;
    const std::string text = json_ ? SummaryJson(summary_) : SummaryText(summary_);
    // The text summary stays off standard output so that only file lines are found there; the JSON
    // one is an object like the others and follows them.
    std::fwrite(text.data(), 1, text.size(), json_ ? stdout : stderr);
    std::fflush(json_ ? stdout : stderr);
  }

  const RunSummary& summary() const { return summary_; }

 private:
  void ClearProgress() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    // nextDraw_ is left as it is, so a cleared line returns when it is next due and not after each
    // file.
    shown_ = false;
  }

  const bool json_;
  const bool progress_;
  const Clock::time_point start_;
  Clock::time_point nextDraw_{};
  bool shown_ = false;
  ProgressCounts counts_;
  RecentRate rate_;
  RunSummary summary_;
};

FileReport ReportOf(const PlannedBatch& batch, const engine::RowResult& result) {
  FileReport report;
  report.path = batch.shownPaths[static_cast<std::size_t>(result.row - 1)];
  report.bytesBefore = result.sourceSize;
  FileStatus status = StatusOf(result.message);
  report.status = std::move(status.text);
  report.reason = std::move(status.reason);
  switch (result.outcome) {
    case engine::RowOutcome::kConverted:
      report.outcome = FileOutcome::kConverted;
      report.bytesAfter = result.outputSize;
      // Without a size limit's choice in the message the three fields stay 0, which FileJson
      // leaves out.
      if (const auto choice = worker::ParseSizeChoice(result.message)) {
        report.quality = choice->quality;
        report.width = choice->width;
        report.height = choice->height;
      }
      break;
    case engine::RowOutcome::kSkipped:
      report.outcome = FileOutcome::kSkipped;
      break;
    // An outcome other than converted or skipped counts as a failure, so that it reaches the exit
    // status.
    default:
      report.outcome = FileOutcome::kFailed;
  }
  return report;
}

// Works on its own copy, so the settings shared by the run never carry one batch's folders into
// the next.
engine::JobSettings ForBatch(engine::JobSettings settings, const PlannedBatch& batch) {
  settings.pictureFolder = batch.pictureFolder;
  settings.saveFolder = batch.saveFolder;
  return settings;
}

void DryRun(const BatchPlan& plan, const RunChoices& choices, Reporter& reporter) {
  for (const PlannedBatch& batch : plan.batches) {
    const engine::JobSettings settings = ForBatch(choices.settings, batch);
    for (const std::int32_t row : batch.rows) {
      const auto& file = batch.files[static_cast<std::size_t>(row - 1)];
      const std::int64_t size = sys::FileSize(file.systemPath);
      // Asks the engine's own size rule, with this batch's folders filled in, instead of repeating
      // it here. Nothing is written, hence the -1, and the output path takes the place of the
      // status.
      const FileOutcome outcome = engine::SkippedForSize(settings, size)
                                      ? FileOutcome::kWouldSkip
                                      : FileOutcome::kWouldConvert;
      reporter.Report({batch.shownPaths[static_cast<std::size_t>(row - 1)], outcome, size, -1,
                       OutputPathOf(batch, row)});
    }
  }
}

}  // namespace

int RunPlan(const BatchPlan& plan, const RunChoices& choices, InterruptSignal& interrupts) {
  std::int64_t bytes = 0;
  for (const PlannedBatch& batch : plan.batches) {
    for (const std::int32_t row : batch.rows) {
      bytes += std::max<std::int64_t>(
          sys::FileSize(batch.files[static_cast<std::size_t>(row - 1)].systemPath), 0);
    }
  }
  Reporter reporter(choices.json, plan.RowsToConvert(), bytes);
  // These count in the summary too: one settled failure gives exit status 1 even when every row
  // converts.
  for (const FileReport& report : plan.settled) reporter.Report(report);
  if (choices.dryRun) {
    DryRun(plan, choices, reporter);
    reporter.Finish(false);
    return reporter.summary().failed > 0 ? kExitFailed : 0;
  }

  const RuntimeDir runtime = PrivateRuntimeDir();
  if (runtime.status != RuntimeDirStatus::kReady) {
    // Without it no worker can be written out or report back.
    std::fputs(("batchjpeg-cli: " + TerminalText(Tr("无法使用私有运行目录")) + "\n").c_str(), stderr);
    return kExitFailed;
  }
  const Text workerPath = runtime.path + Text(engine::kWorkerFileName);
  engine::DeployWorker(workerPath);
  // The claim, the store and the box are declared before the engine and so are destroyed after it.
  const EndpointClaim claim = EndpointClaim::Claim();
  engine::JobSettingsStore store;
  engine::MemoryResultBox box;
  engine::EngineSetup setup;
  setup.workerPath = workerPath;
  setup.resultLock = claim.id();
  setup.resultBoxId = static_cast<std::uint32_t>(claim.id());
  engine::BatchEngine engine(store, box, setup);

  const Wakeup wakeup;
  RunObserver observer(wakeup);
  int firstSignal = 0;
  int signalCount = 0;
  std::vector<engine::RowResult> finished;
  for (const PlannedBatch& batch : plan.batches) {
    if (signalCount > 0) break;
    engine::BatchOptions options;
    options.settings = ForBatch(choices.settings, batch);
    options.threadCount = choices.threadCount;
    options.rows = batch.rows;
    if (!engine.Start(batch.files, options, observer)) break;
    bool batchDone = false;
    // After one signal the loop goes on until the engine reports the end of the batch; the second
    // leaves it at once.
    while (!batchDone && signalCount < 2) {
      std::array<pollfd, 2> watched{pollfd{interrupts.fd(), POLLIN, 0},
                                    pollfd{wakeup.fd(), POLLIN, 0}};
      const auto timeout = reporter.DrawProgress();
      ::poll(watched.data(), watched.size(), static_cast<int>(timeout.count()));
      if (interrupts.valid() && (watched[0].revents & POLLIN) != 0) {
        for (const int signal : interrupts.Take()) {
          // Later signals are counted but change neither the stop nor the status: SIGINT followed
          // by SIGTERM still gives 128 + 2 = 130.
          if (++signalCount > 1) continue;
          // The first starts no new file; the running ones finish and are reported.
          firstSignal = signal;
          engine.Stop();
        }
      }
      // Drained before the rows are taken: a row stored in between is then taken now, and its
      // notice at worst causes one empty round. In the other order the notice could be wiped while
      // its row still waits.
      wakeup.Drain();
      batchDone = observer.Take(finished);
      for (const engine::RowResult& result : finished) {
        reporter.CountDone(result.sourceSize);
        reporter.Report(ReportOf(batch, result));
      }
    }
    // A second signal: the files in work are given up, their workers killed. Nothing
    // of theirs is left half-written: an output is renamed into place only when whole.
    if (signalCount >= 2) engine.Kill();
  }
  reporter.Finish(signalCount > 0);
  if (signalCount > 0) return kExitBySignalBase + firstSignal;
  return reporter.summary().failed > 0 ? kExitFailed : 0;
}

}  // namespace bj::cli

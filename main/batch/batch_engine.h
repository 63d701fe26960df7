// The batch engine as the main window sees it: the start and pause buttons, the
// result box's endpoint, the dispatcher and the per-file jobs, and their end when
// the window closes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "main/batch/batch_targets.h"
#include "main/batch/dispatcher.h"
#include "main/batch/leftover_workers.h"
#include "main/batch/per_file_job.h"
#include "main/batch/result_box_inbox.h"
#include "platform/result_box_listener.h"

namespace bj::batch {

struct BatchEngineOptions {
  SummaryClock clock;
  std::chrono::milliseconds workerTimeLimit = kWorkerTimeLimit;
};

class BatchEngine {
 public:
  // On the window thread, once the main window exists. The engine listens at once on
  // the result box endpoint resultBox, whose lines `post` carries to the window
  // thread; workers are started from workerPath and take the result lock resultLock.
  // Everything passed by reference must outlive the engine.
  BatchEngine(ui::Toolkit& toolkit, JobSettingsStore& settings, FileList& files, BatchState& state,
              const std::atomic<bool>& autoScroll, Text workerPath, std::int32_t resultLock,
              std::uint32_t resultBox, ResultBoxListener::Post post,
              BatchEngineOptions options = {});
  // On the window thread; Stop() first.
  ~BatchEngine();
  BatchEngine(const BatchEngine&) = delete;
  BatchEngine& operator=(const BatchEngine&) = delete;

  // Registers the click handlers of 按钮开始 and 按钮暂停.
  void Attach();

  // On the window thread while the main window closes (its WillBeDestroyed handler,
  // when the toolkit already answers other threads at once). No job starts any more;
  // a paused batch is let go; waiting jobs end at once, leaving workers that still
  // run to finish their one file. Returns when every thread of the batch has ended.
  void Stop();

  // Whether a batch was started and has not ended yet.
  bool Busy() const { return dispatcher_.Busy(); }
  // Whether workers' lines can reach the result box.
  ResultBoxListenStatus InboxStatus() const { return inbox_.status(); }
  // Workers still running from a batch cut short by Stop().
  std::size_t LeftoverWorkerCount() { return leftovers_.Count(); }

  // The two click handlers, also for callers that wire the buttons themselves. A batch
  // that would write an output over one of its own source files starts only once the
  // user has answered 是 to the question about it.
  void OnStartClicked();
  void OnPauseClicked();

 private:
  ui::Toolkit& toolkit_;
  JobSettingsStore& settings_;
  BatchState& state_;

  std::atomic<bool> stopping_{false};
  BatchTargets targets_;
  LeftoverWorkers leftovers_;
  ResultBoxInbox inbox_;
  const JobEnvironment environment_;
  Dispatcher dispatcher_;
};

}  // namespace bj::batch

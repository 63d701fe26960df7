// The window as the batch engine's front end: the start and pause buttons start and
// hold a batch over the listed files with the settings of the controls, and what the
// engine reports shows in the rows' status cells, on the start button and in the
// window caption; the progress bar below the list counts the finished files, the label
// beside it says the time still to go and, at the end, how long the batch took and
// what it saved, and the window's title carries the percentage while it runs. The
// window closing ends the batch at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/batch_engine.h"
#include "engine/date_time_format.h"
#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "main/toolkit/toolkit.h"
#include "main/toolkit/window_text.h"
#include "main/ui/batch_progress.h"
#include "main/ui/batch_state.h"
#include "main/ui/window_result_box.h"
#include "platform/result_box_listener.h"

namespace bj::ui {

// The status texts of the list view's column "状态" that the window writes itself.
inline constexpr std::string_view kStatusProcessing = WindowText::Mark("正在处理。。。");

// Where the summary's time of day comes from.
struct SummaryClock {
  std::function<engine::LocalDateTime()> now = engine::NowLocal;
  std::function<bool()> use24Hour = engine::UserClockIs24Hour;
};

struct WindowBatchOptions {
  SummaryClock clock;
  std::chrono::milliseconds workerTimeLimit = engine::kWorkerTimeLimit;
  // The clock of the remaining time and of the batch's duration.
  SteadyNow progressClock = std::chrono::steady_clock::now;
};

class WindowBatch : private engine::BatchObserver {
 public:
  // On the window thread, once the main window exists. The engine listens at once on
  // the result box endpoint resultBox, whose lines `post` carries to the window
  // thread; workers are started from workerPath and take the result lock resultLock.
  // Everything passed by reference must outlive this.
  WindowBatch(Toolkit& toolkit, engine::JobSettingsStore& settings, const engine::FileList& files,
              BatchState& state, const std::atomic<bool>& autoScroll, Text workerPath,
              std::int32_t resultLock, std::uint32_t resultBox, ResultBoxListener::Post post,
              WindowBatchOptions options = {});
  WindowBatch(const WindowBatch&) = delete;
  WindowBatch& operator=(const WindowBatch&) = delete;

  // Registers the click handlers of 按钮开始 and 按钮暂停.
  void Attach();

  // On the window thread while the main window closes (its WillBeDestroyed handler,
  // when the toolkit already answers other threads at once): the engine shuts down.
  void Stop() { engine_.Shutdown(); }

  bool Busy() const { return engine_.Busy(); }
  ResultBoxListenStatus InboxStatus() const { return engine_.ResultBoxStatus(); }
  std::size_t LeftoverWorkerCount() { return engine_.LeftoverWorkerCount(); }

  // The two click handlers, also for callers that wire the buttons themselves. A batch
  // that would write an output over one of its own source files starts only once the
  // user has answered 是 to the question about it.
  void OnStartClicked();
  void OnPauseClicked();

 private:
  void RowStarted(std::int32_t row, const engine::ListedFile& file) override;
  void RowConverting(std::int32_t row) override;
  void RowFinished(const engine::RowResult& result, const engine::BatchTotals& totals) override;
  void RowHandedOut(const engine::BatchTotals& totals) override;
  void BatchFinished(const engine::BatchSummary& summary) override;

  void WriteStatus(std::int32_t row, std::string_view text);
  void ShowProgress(const engine::BatchTotals& totals);
  void RestoreIdleControls();

  Toolkit& toolkit_;
  engine::JobSettingsStore& settings_;
  const engine::FileList& files_;
  BatchState& state_;
  const std::atomic<bool>& autoScroll_;
  const SummaryClock clock_;
  // The rows of the whole list, which the start button's caption counts.
  std::atomic<std::int32_t> listedRows_{0};
  BatchProgress progress_;
  // Held while the progress is shown, so that rows finishing at once on several
  // threads show their counts in order; never by the window thread.
  std::mutex progressLock_;
  std::int32_t shownFinished_ = 0;
  WindowResultBox resultBox_;
  engine::BatchEngine engine_;  // last: its threads end before what they report to
};

}  // namespace bj::ui

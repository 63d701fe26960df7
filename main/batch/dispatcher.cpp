#include "main/batch/dispatcher.h"

#include <system_error>

#include "main/batch/atomic_counter.h"
#include "main/batch/batch_state.h"
#include "main/batch/file_list.h"
#include "main/batch/job_threads.h"
#include "main/batch/per_file_job.h"
#include "main/batch/random_letters.h"
#include "main/batch/result_box_inbox.h"
#include "main/ui/main_window_names.h"
#include "main/ui/toolkit.h"

namespace bj::batch {

namespace {

// At most one job starts per interval, also when slots are free.
constexpr std::chrono::milliseconds kStartInterval{10};

Text RunningCaption(std::int32_t total, BatchState& state) {
  return "总数：" + IntToText(total) + " | 成功：" +
         IntToText(AtomicCounter::ExchangeAdd(state.successCount, 0)) + " | 失败：" +
         IntToText(AtomicCounter::ExchangeAdd(state.failureCount, 0));
}

}  // namespace

void RestoreIdleControls(ui::Toolkit& toolkit) {
  toolkit.SetEnabled(ui::names::kStartButton, true);
  toolkit.SetText(ui::names::kStartButton, "开始处理");
  toolkit.SetEnabled(ui::names::kPauseButton, false);
  toolkit.SetEnabled(ui::names::kSaveFolderButton, true);
  toolkit.SetEnabled(ui::names::kPictureFolderButton, true);
  toolkit.SetMenuDisabled(ui::names::kMenuSetStartRow, false);
}

Dispatcher::Dispatcher(const JobEnvironment& environment, SummaryClock clock)
    : environment_(environment), clock_(std::move(clock)) {}

Dispatcher::~Dispatcher() { Stop(); }

bool Dispatcher::StartBatch() {
  const std::lock_guard<std::mutex> guard(mutex_);
  if (stopping_) return false;
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(&Dispatcher::Serve, this);
    } catch (const std::system_error&) {
      return false;
    }
  }
  pending_ = true;
  requested_.notify_one();
  return true;
}

void Dispatcher::Stop() {
  {
    const std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = true;
  }
  requested_.notify_one();
  gate_.Stop();
  if (thread_.joinable()) thread_.join();
}

bool Dispatcher::Busy() const {
  const std::lock_guard<std::mutex> guard(mutex_);
  return pending_ || running_;
}

// One thread for every batch: a batch asked for while the last one writes its
// summary simply follows it, and the window thread never has to wait for a
// dispatcher that may itself be waiting for the window thread.
void Dispatcher::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    requested_.wait(lock, [this] { return stopping_ || pending_; });
    if (stopping_) return;
    pending_ = false;
    running_ = true;
    lock.unlock();
    RunBatch();
    lock.lock();
    running_ = false;
  }
}

void Dispatcher::RunBatch() {
  ui::Toolkit& toolkit = environment_.toolkit;
  BatchState& state = environment_.state;
  JobThreads jobs;

  const Text name = RandomLetters(6);
  const std::int32_t threadCount = TextToInt(toolkit.GetText(ui::names::kThreadsBox));
  SemaphoreHandle slots = CountingSemaphore::Create(name, threadCount, threadCount);
  state.jobSlots.store(slots);
  const std::int32_t total = environment_.files.Count();
  state.resultBox.store(environment_.inbox.id());

  bool stopped = false;
  for (std::int64_t next = state.startRow.load(); next <= total; ++next) {
    if (!gate_.Pass()) {
      stopped = true;
      break;
    }
    CountingSemaphore::Wait(slots);
    // A pause asked for while waiting holds here, before the job starts.
    if (!gate_.Pass()) {
      CountingSemaphore::Release(slots, 1);
      stopped = true;
      break;
    }
    jobs.JoinEnded();
    const auto row = static_cast<std::int32_t>(next);
    if (!jobs.Start([this, slots, row] { RunPerFileJob(environment_, slots, row); })) {
      // The slot must not be lost with the thread that never came, and the row did
      // not get done.
      CountingSemaphore::Release(slots, 1);
      AtomicCounter::Increment(state.failureCount);
      WriteStatus(environment_, row, kStatusUnknownFailure);
    }
    toolkit.SetText(ui::names::kStartButton, RunningCaption(total, state));
    if (!gate_.Sleep(kStartInterval)) {
      stopped = true;
      break;
    }
  }
  while (!jobs.Empty()) {
    if (!stopped && !gate_.Pass()) stopped = true;
    jobs.JoinSome();
  }
  state.jobSlots.store(nullptr);
  CountingSemaphore::Close(slots);
  if (stopped) return;

  // Every job has ended: the counts are final, and are taken before the start button
  // can begin another batch that resets them.
  const std::int32_t successes = state.successCount.load();
  const std::int32_t failures = state.failureCount.load();
  RestoreIdleControls(toolkit);
  toolkit.SetText(ui::kMainWindow, "图片批量处理      【" +
                                       FormatDateTime(clock_.now(), 1, 3, clock_.use24Hour()) +
                                       "】处理成功：" + IntToText(successes) + " | 处理失败：" +
                                       IntToText(failures));
}

}  // namespace bj::batch

// The dispatcher: runs a batch on a thread of its own, one per-file job per row from
// the start row to the last, never more at once than the thread count allows; shows
// the running totals on the start button, waits for every job, gives the window back
// to the user and writes the summary into the window caption.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "main/batch/date_time_format.h"
#include "main/batch/pause_gate.h"

namespace bj::ui {
class Toolkit;
}

namespace bj::batch {

struct JobEnvironment;

// Where the summary's time of day comes from.
struct SummaryClock {
  std::function<LocalDateTime()> now = NowLocal;
  std::function<bool()> use24Hour = UserClockIs24Hour;
};

// Puts the window back as it is between batches: the start button enabled with its
// caption "开始处理", the pause button disabled, the folder buttons and the menu item
// "设置为开始位置" enabled.
void RestoreIdleControls(ui::Toolkit& toolkit);

class Dispatcher {
 public:
  Dispatcher(const JobEnvironment& environment, SummaryClock clock);
  ~Dispatcher();  // Stop()
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Window thread, with the controls set for a running batch: the batch runs on the
  // dispatcher thread. False when the system gives no thread for it.
  bool StartBatch();
  // Holds the dispatcher at its next safe place: running jobs go on, no new one starts.
  void Pause() { gate_.Pause(); }
  void Resume() { gate_.Resume(); }
  // Starts no more jobs, and returns once the dispatcher thread and every job it
  // started have ended. The jobs must have been told to stop first.
  void Stop();

  // Whether a batch was started and has not ended yet.
  bool Busy() const;

 private:
  void Serve();
  void RunBatch();

  const JobEnvironment& environment_;
  const SummaryClock clock_;
  PauseGate gate_;

  mutable std::mutex mutex_;
  std::condition_variable requested_;
  bool pending_ = false;  // a batch asked for, not begun yet
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;  // serves every batch of the program, one after another
};

}  // namespace bj::batch

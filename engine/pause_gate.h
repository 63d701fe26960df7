// How the pause button holds the dispatcher: the dispatcher passes the gate only at
// the places where it holds nothing that another thread needs (before and after it
// waits for a job slot, in its short sleep, between its final waits), so a pause
// takes hold at the next of them. Stopping opens the gate for good and cuts sleeps
// short.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace bj::engine {

class PauseGate {
 public:
  void Pause();
  void Resume();
  // For good: every pass and sleep returns false from now on.
  void Stop();

  // Waits while paused; false once stopped.
  bool Pass();
  // Sleeps for duration, then passes; false once stopped, which ends the sleep at once.
  bool Sleep(std::chrono::milliseconds duration);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool paused_ = false;
  bool stopped_ = false;
};

}  // namespace bj::engine

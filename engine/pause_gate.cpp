/*
 * Two flags under one mutex decide whether waiting threads go on; Resume and Stop wake them all,
 * while Pause wakes nobody.
 */
#include "engine/pause_gate.h"

namespace bj::engine {

void PauseGate::Pause() {
  const std::lock_guard<std::mutex> guard(mutex_);
  paused_ = true;
}

void PauseGate::Resume() {
  {
    const std::lock_guard<std::mutex> guard(mutex_);
    paused_ = false;
  }
  changed_.notify_all();
}

void PauseGate::Stop() {
  {
    const std::lock_guard<std::mutex> guard(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

bool PauseGate::Pass() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return stopped_ || !paused_; });
  return !stopped_;
}

bool PauseGate::Sleep(std::chrono::milliseconds duration) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Only a stop ends this wait early; a pause during the sleep lets the time run out, then holds
  // at the next wait.
  if (changed_.wait_for(lock, duration, [this] { return stopped_; })) return false;
  changed_.wait(lock, [this] { return stopped_ || !paused_; });
  return !stopped_;
}

}  // namespace bj::engine

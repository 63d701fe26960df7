/*
 * Keeps child processes that outlived their job until they end, then runs their end action. A
 * reaper thread, started with the first adopted child, polls them under the mutex; Count also
 * reaps. On destruction the reaper is joined first, and the children still left are disowned or
 * waited for.
 */
#include "engine/leftover_workers.h"

#include <signal.h>

#include <algorithm>
#include <system_error>

namespace bj::engine {

namespace {

// How often the reaper looks while some workers are left: they are few and live
// only as long as one file takes.
constexpr std::chrono::milliseconds kReapInterval{100};

}  // namespace

LeftoverWorkers::~LeftoverWorkers() {
  {
    const std::lock_guard<std::mutex> guard(mutex_);
    shuttingDown_ = true;
  }
  changed_.notify_all();
  if (reaper_.joinable()) reaper_.join();
  ReapEnded();
  for (Leftover& leftover : children_) {
    // With no action to run afterwards there is no reason to wait, so the child is let go.
    if (!leftover.afterEnd) {
      leftover.child.Disown();
      continue;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(leftover.deadline - Clock::now());
    // A deadline already past is clamped to a zero wait, after which the child is killed and
    // waited for, so afterEnd runs only once it is gone.
    if (!leftover.child.Wait(std::max(left, std::chrono::milliseconds(0)))) {
      leftover.child.Kill(SIGKILL);
      leftover.child.Wait();
    }
    leftover.afterEnd();
  }
}

void LeftoverWorkers::Adopt(ChildProcess child, std::function<void()> afterEnd,
                            Clock::time_point deadline) {
  const std::lock_guard<std::mutex> guard(mutex_);
  children_.push_back({std::move(child), std::move(afterEnd), deadline});
  // A failed thread start leaves reaper_ not joinable, so the next Adopt tries again.
  if (!reaper_.joinable() && !shuttingDown_) {
    try {
      reaper_ = std::thread(&LeftoverWorkers::ReapUntilShutdown, this);
    } catch (const std::system_error&) {
      // Without a reaper the ended ones are reaped when this object goes.
    }
  }
  changed_.notify_all();
}

std::size_t LeftoverWorkers::Count() {
  const std::lock_guard<std::mutex> guard(mutex_);
  ReapEnded();
  return children_.size();
}

void LeftoverWorkers::ReapUntilShutdown() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!shuttingDown_) {
    ReapEnded();
    if (children_.empty()) {
      changed_.wait(lock, [this] { return shuttingDown_ || !children_.empty(); });
    } else {
      changed_.wait_for(lock, kReapInterval, [this] { return shuttingDown_; });
    }
  }
}

// Needs mutex_ held while the reaper may run. The end actions then run under that lock, so they
// must not call Adopt or Count.
void LeftoverWorkers::ReapEnded() {
  std::erase_if(children_, [](Leftover& leftover) {
    if (!leftover.child.TryWait()) return false;
    if (leftover.afterEnd) leftover.afterEnd();
    return true;
  });
}

}  // namespace bj::engine

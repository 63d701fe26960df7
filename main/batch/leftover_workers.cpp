#include "main/batch/leftover_workers.h"

#include <chrono>
#include <system_error>

namespace bj::batch {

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
  for (ChildProcess& child : children_) child.Disown();
}

void LeftoverWorkers::Adopt(ChildProcess child) {
  const std::lock_guard<std::mutex> guard(mutex_);
  children_.push_back(std::move(child));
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

void LeftoverWorkers::ReapEnded() {
  std::erase_if(children_, [](ChildProcess& child) { return child.TryWait().has_value(); });
}

}  // namespace bj::batch

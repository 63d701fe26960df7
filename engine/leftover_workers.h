// Workers still converting when the window closed. Their jobs have ended, and nobody
// will read their lines, but each is left to finish its one file rather than killed
// half-way through writing it. They are reaped as they end while the program still
// runs; whatever still runs when this object goes passes to init with the program's
// end, except a worker with a step to take after it: that one is given the rest of its
// time (then stopped), and the step is taken.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace bj::engine {

class LeftoverWorkers {
 public:
  using Clock = std::chrono::steady_clock;

  LeftoverWorkers() = default;
  ~LeftoverWorkers();
  LeftoverWorkers(const LeftoverWorkers&) = delete;
  LeftoverWorkers& operator=(const LeftoverWorkers&) = delete;

  // Any thread. afterEnd, when given, runs once the worker has ended, on the thread
  // that reaps it; deadline is when the worker is stopped if it must still be waited
  // for when this object goes.
  void Adopt(ChildProcess child, std::function<void()> afterEnd = {},
             Clock::time_point deadline = {});
  // How many have not been reaped yet.
  std::size_t Count();

 private:
  struct Leftover {
    ChildProcess child;
    std::function<void()> afterEnd;
    Clock::time_point deadline;
  };

  void ReapUntilShutdown();
  void ReapEnded();  // with mutex_ held

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Leftover> children_;
  bool shuttingDown_ = false;
  std::thread reaper_;  // started with the first adoption
};

}  // namespace bj::engine

// Workers still converting when the window closed. Their jobs have ended, and nobody
// will read their lines, but each is left to finish its one file rather than killed
// half-way through writing it. They are reaped as they end while the program still
// runs; whatever still runs when this object goes passes to init with the program's
// end.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace bj::batch {

class LeftoverWorkers {
 public:
  LeftoverWorkers() = default;
  ~LeftoverWorkers();
  LeftoverWorkers(const LeftoverWorkers&) = delete;
  LeftoverWorkers& operator=(const LeftoverWorkers&) = delete;

  // Any thread.
  void Adopt(ChildProcess child);
  // How many have not been reaped yet.
  std::size_t Count();

 private:
  void ReapUntilShutdown();
  void ReapEnded();  // with mutex_ held

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ChildProcess> children_;
  bool shuttingDown_ = false;
  std::thread reaper_;  // started with the first adoption
};

}  // namespace bj::batch

/*
 * Each job thread queues its own list position as its last locked step, and the owner later joins
 * and erases the queued ones.
 */
#include "engine/job_threads.h"

#include <system_error>

namespace bj::engine {

JobThreads::~JobThreads() {
  while (JoinSome()) {
  }
}

bool JobThreads::Start(std::function<void()> body) {
  // List iterators stay valid while other entries come and go, so the thread can carry its own.
  const Handle handle = threads_.emplace(threads_.end());
  try {
    *handle = std::thread([this, handle, body = std::move(body)] {
      body();
      {
        const std::lock_guard<std::mutex> guard(mutex_);
        endedThreads_.push_back(handle);
      }
      ended_.notify_one();
    });
  } catch (const std::system_error&) {
    threads_.erase(handle);
    return false;
  }
  return true;
}

void JobThreads::JoinEnded() {
  std::vector<Handle> ended;
  {
    const std::lock_guard<std::mutex> guard(mutex_);
    ended.swap(endedThreads_);
  }
  for (const Handle handle : ended) {
    handle->join();
    threads_.erase(handle);
  }
}

bool JobThreads::JoinSome() {
  if (threads_.empty()) return false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The lock ends with this block because JoinEnded takes the same mutex.
    ended_.wait(lock, [this] { return !endedThreads_.empty(); });
  }
  JoinEnded();
  return true;
}

}  // namespace bj::engine

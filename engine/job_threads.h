// The per-file job threads of a batch that have not been joined yet. A thread is
// joined soon after it ends rather than at the end of the batch, because an unjoined
// thread keeps its stack: a batch of many thousand rows would otherwise hold one
// stack per row until its end.
#pragma once

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace bj::engine {

// Used by one owning thread; the job threads themselves only report their end.
class JobThreads {
 public:
  JobThreads() = default;
  ~JobThreads();  // waits for every thread
  JobThreads(const JobThreads&) = delete;
  JobThreads& operator=(const JobThreads&) = delete;

  // Runs body on a new thread; false when the system gives no thread.
  bool Start(std::function<void()> body);
  // Joins the threads that have ended, without waiting.
  void JoinEnded();
  // Waits until at least one thread has ended and joins the ended ones; false at once
  // when no thread is left.
  bool JoinSome();
  bool Empty() const { return threads_.empty(); }

 private:
  using Handle = std::list<std::thread>::iterator;

  std::list<std::thread> threads_;  // touched by the owner only

  std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<Handle> endedThreads_;
};

}  // namespace bj::engine

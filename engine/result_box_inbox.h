// The engine's end of the result box endpoint: workers' lines go into the front end's
// result box, and the jobs that wait for them are woken the moment one arrives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/result_box_listener.h"

namespace bj::engine {

class ResultBox;

class ResultBoxInbox {
 public:
  // Listens on the endpoint boxId, whose lines `post` carries to the thread that may
  // touch box. Without an endpoint (see status()) no worker can report, and every job
  // ends as soon as its worker does.
  ResultBoxInbox(ResultBox& box, std::uint32_t boxId, ResultBoxListener::Post post);
  // On the thread `post` carries to, or once it no longer runs posted tasks.
  ~ResultBoxInbox() = default;
  ResultBoxInbox(const ResultBoxInbox&) = delete;
  ResultBoxInbox& operator=(const ResultBoxInbox&) = delete;

  std::uint32_t id() const { return id_; }
  ResultBoxListenStatus status() const { return status_; }

  // On the thread `post` carries to. Stops listening: lines on their way are dropped and their
  // workers let go at once, so none of them keeps the result lock waiting for us.
  void Close();

  // A number that changes whenever a line arrives (or WakeAll is called).
  std::uint64_t Generation() const;
  // Returns once the generation differs from seen, or after limit at the latest.
  void WaitForChange(std::uint64_t seen, std::chrono::milliseconds limit) const;
  // Wakes every waiter as a new line would.
  void WakeAll();

 private:
  void Take(std::string_view line);

  ResultBox& box_;
  const std::uint32_t id_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::uint64_t generation_ = 0;

  ResultBoxListenStatus status_;
  std::unique_ptr<ResultBoxListener> listener_;  // last: its lines reach what is above
};

}  // namespace bj::engine

#include "engine/result_box_inbox.h"

#include "engine/result_box.h"

namespace bj::engine {

ResultBoxInbox::ResultBoxInbox(ResultBox& box, std::uint32_t boxId, ResultBoxListener::Post post)
    : box_(box), id_(boxId) {
  // Without a thread of its own to carry them to, a line goes in on the listener's.
  if (!post) post = [](ResultBoxListener::Task task) { task(); };
  auto started = ResultBoxListener::Listen(boxId, std::move(post),
                                           [this](std::string_view line) { Take(line); });
  status_ = started.status;
  listener_ = std::move(started.listener);
}

void ResultBoxInbox::Close() { listener_.reset(); }

// The worker hears back only once its line is in the box.
void ResultBoxInbox::Take(std::string_view line) {
  box_.Append(line);
  WakeAll();
}

std::uint64_t ResultBoxInbox::Generation() const {
  const std::lock_guard<std::mutex> guard(mutex_);
  return generation_;
}

void ResultBoxInbox::WaitForChange(std::uint64_t seen, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, limit, [&] { return generation_ != seen; });
}

void ResultBoxInbox::WakeAll() {
  {
    const std::lock_guard<std::mutex> guard(mutex_);
    ++generation_;
  }
  changed_.notify_all();
}

}  // namespace bj::engine

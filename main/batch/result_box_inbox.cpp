#include "main/batch/result_box_inbox.h"

#include "main/ui/main_window_names.h"
#include "main/ui/toolkit.h"

namespace bj::batch {

ResultBoxInbox::ResultBoxInbox(ui::Toolkit& toolkit, std::uint32_t boxId,
                               ResultBoxListener::Post post)
    : toolkit_(toolkit), id_(boxId) {
  auto started = ResultBoxListener::Listen(boxId, std::move(post),
                                           [this](std::string_view line) { Take(line); });
  status_ = started.status;
  listener_ = std::move(started.listener);
}

void ResultBoxInbox::Close() { listener_.reset(); }

// On the window thread. The line goes in where the box's insertion point is, as every
// worker's line always has; the worker hears back only once it is there.
void ResultBoxInbox::Take(std::string_view line) {
  Text entry(line);
  entry += "\r\n";
  toolkit_.ReplaceSelection(ui::names::kResultBox, entry);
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

}  // namespace bj::batch

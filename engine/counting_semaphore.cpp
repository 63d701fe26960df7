/*
 * Lends out a bounded number of slots: a waiter sleeps until the count is above zero, and a
 * release raises the count under the same mutex before waking waiters.
 */
#include "engine/counting_semaphore.h"

namespace bj::engine {

void Semaphore::Wait() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [this] { return count_ > 0; });
  --count_;
}

bool Semaphore::Release(std::int32_t count) {
  {
    std::lock_guard lock(mutex_);
    // Subtracting avoids overflow: with maximum 4 and count 3, releasing 2 is refused because 2 >
    // 1.
    if (count < 1 || count > maximum_ - count_) return false;
    count_ += count;
  }
  if (count == 1) {
    available_.notify_one();
  } else {
    available_.notify_all();
  }
  return true;
}

SemaphoreHandle CountingSemaphore::Create(std::string_view /*name*/, std::int32_t initial,
                                          std::int32_t maximum) {
  if (maximum < 0) maximum = 1;
  if (maximum == 0 || initial < 0 || initial > maximum) return nullptr;
  return std::make_shared<Semaphore>(initial, maximum);
}

void CountingSemaphore::Wait(const SemaphoreHandle& handle) {
  if (handle) handle->Wait();
}

bool CountingSemaphore::Release(const SemaphoreHandle& handle, std::int32_t count) {
  return handle && handle->Release(count);
}

}  // namespace bj::engine

// The batch's job slots: a counting semaphore with the contract the dispatcher and the
// per-file jobs were written against. The semaphore lives inside this process; its
// name is accepted for that contract and not registered anywhere, since every batch
// makes a fresh one under fresh random letters and no other process ever opens it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

namespace bj::engine {

class Semaphore {
 public:
  Semaphore(std::int32_t initial, std::int32_t maximum) : count_(initial), maximum_(maximum) {}

  void Wait();
  bool Release(std::int32_t count);

 private:
  std::mutex mutex_;
  std::condition_variable available_;
  std::int32_t count_;
  const std::int32_t maximum_;
};

// Null when the counts were refused. Jobs keep their own copy, so closing the batch's
// handle never frees a semaphore a job is still about to release.
using SemaphoreHandle = std::shared_ptr<Semaphore>;

class CountingSemaphore {
 public:
  // A negative maximum stands for 1. Counts with maximum <= 0, initial < 0 or
  // initial > maximum are refused with a null handle.
  static SemaphoreHandle Create(std::string_view name, std::int32_t initial, std::int32_t maximum);
  // Takes one slot, waiting for it. Returns at once on a null handle.
  static void Wait(const SemaphoreHandle& handle);
  // Gives back count slots without ever blocking. Refused (false, nothing changes) on a
  // null handle, a count below 1, or when the slots would exceed the maximum.
  static bool Release(const SemaphoreHandle& handle, std::int32_t count);
  static void Close(SemaphoreHandle& handle) { handle.reset(); }
};

}  // namespace bj::engine

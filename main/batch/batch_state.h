// The values the dispatcher, the per-file jobs and the window's handlers share. One
// instance lives as long as the program; every member is safe to touch from any
// thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "main/batch/counting_semaphore.h"

namespace bj::batch {

struct BatchState {
  // First row of the next batch; set from the list view's context menu, raised to 1
  // by a batch that starts below 1, never reset by a batch.
  std::atomic<std::int32_t> startRow{0};
  // Totals of the running or last batch; changed only through AtomicCounter.
  std::atomic<std::int32_t> successCount{0};
  std::atomic<std::int32_t> failureCount{0};
  // The current batch's job slots; null between batches.
  std::atomic<SemaphoreHandle> jobSlots;
  // Endpoint identifier of the result box, handed to every worker.
  std::atomic<std::uint32_t> resultBox{0};
  // Held by a per-file job around each of its list-view updates, never by the window
  // thread.
  std::mutex listLock;
};

}  // namespace bj::batch

// What the window keeps of its batches, shared by its handlers and by the engine's
// threads reporting to it. One instance lives as long as the program; every member is
// safe to touch from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace bj::ui {

struct BatchState {
  // First row of the next batch; set from the list view's context menu, raised to 1
  // by a batch that starts below 1, never reset by a batch.
  std::atomic<std::int32_t> startRow{0};
  // Totals of the running or last batch, as the engine last reported them.
  std::atomic<std::int32_t> successCount{0};
  std::atomic<std::int32_t> failureCount{0};
  // Held around each list-view update from an engine thread, never by the window
  // thread.
  std::mutex listLock;
};

}  // namespace bj::ui

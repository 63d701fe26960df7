// The batch totals' counter operations. Counts change only through Increment while
// jobs run, and are read through ExchangeAdd with 0, so a reader never sees a torn or
// stale value. Both wrap around at the 32-bit limits instead of overflowing.
#pragma once

#include <atomic>
#include <cstdint>

namespace bj::batch {

class AtomicCounter {
 public:
  // Adds one; returns the new value.
  static std::int32_t Increment(std::atomic<std::int32_t>& counter) {
    const auto before = static_cast<std::uint32_t>(counter.fetch_add(1));
    return static_cast<std::int32_t>(before + 1u);
  }
  // Adds n; returns the value before.
  static std::int32_t ExchangeAdd(std::atomic<std::int32_t>& counter, std::int32_t n) {
    return counter.fetch_add(n);
  }
};

}  // namespace bj::batch

/*
 * Checks the return values of the two AtomicCounter operations on a std::atomic that the caller
 * owns: Increment gives the value after the addition, ExchangeAdd the value before it.
 */
#include "main/batch/atomic_counter.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace bj::batch {
namespace {

TEST(AtomicCounter, IncrementReturnsTheNewValue) {
  std::atomic<std::int32_t> count{41};
  EXPECT_EQ(AtomicCounter::Increment(count), 42);
  EXPECT_EQ(count.load(), 42);
}

TEST(AtomicCounter, ExchangeAddWithZeroReadsWithoutChanging) {
  std::atomic<std::int32_t> count{17};
  EXPECT_EQ(AtomicCounter::ExchangeAdd(count, 0), 17);
  EXPECT_EQ(count.load(), 17);
}

TEST(AtomicCounter, ExchangeAddReturnsTheValueBefore) {
  std::atomic<std::int32_t> count{5};
  EXPECT_EQ(AtomicCounter::ExchangeAdd(count, -7), 5);
  EXPECT_EQ(count.load(), -2);
}

TEST(AtomicCounter, IncrementWrapsAtTheLimit) {
  std::atomic<std::int32_t> count{std::numeric_limits<std::int32_t>::max()};
  // One step past 2147483647 is expected to come back as -2147483648.
  EXPECT_EQ(AtomicCounter::Increment(count), std::numeric_limits<std::int32_t>::min());
}

TEST(AtomicCounter, ConcurrentIncrementsAreAllCounted) {
  std::atomic<std::int32_t> count{0};
  {
    // A jthread joins in its destructor, so the end of this inner scope waits for all eight
    // threads before the total is read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 5000; ++i) AtomicCounter::Increment(count);
      });
    }
  }
  EXPECT_EQ(AtomicCounter::ExchangeAdd(count, 0), 8 * 5000);
}

}  // namespace
}  // namespace bj::batch

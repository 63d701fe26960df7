/*
 * Exercises the semaphore that limits how many holders run at once, entirely through its handle.
 * The tests go from the counts Create accepts, through releases that are taken whole or refused
 * whole, to threads competing for slots and a handle that outlives the closing of another. A
 * refused release of one slot serves as the probe that the semaphore is full, since the count
 * can't be read directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/counting_semaphore.h"

namespace bj::engine {
namespace {

TEST(CountingSemaphore, NegativeMaximumMeansOneSlot) {
  SemaphoreHandle slots = CountingSemaphore::Create("abcdef", 1, -3);
  ASSERT_NE(slots, nullptr);
  CountingSemaphore::Wait(slots);  // the one slot is there
  EXPECT_TRUE(CountingSemaphore::Release(slots, 1));
  EXPECT_FALSE(CountingSemaphore::Release(slots, 1)) << "a second slot would exceed 1";
}

struct RefusedCounts {
  std::int32_t initial;
  std::int32_t maximum;
};

class RefusedCountsTest : public ::testing::TestWithParam<RefusedCounts> {};

TEST_P(RefusedCountsTest, GiveNullHandle) {
  EXPECT_EQ(CountingSemaphore::Create("qwerty", GetParam().initial, GetParam().maximum), nullptr);
}

// A maximum of zero is refused, while a negative one stands for 1; that is why 2 with -3 fails, as
// 5 with 4 does.
INSTANTIATE_TEST_SUITE_P(Counts, RefusedCountsTest,
                         ::testing::Values(RefusedCounts{0, 0}, RefusedCounts{1, 0},
                                           RefusedCounts{-1, 4}, RefusedCounts{5, 4},
                                           RefusedCounts{2, -3}));

// If waiting on a null handle did block, this test would hang rather than fail.
TEST(CountingSemaphore, NullHandleNeverBlocks) {
  SemaphoreHandle none = CountingSemaphore::Create("zzzzzz", 0, 0);
  CountingSemaphore::Wait(none);
  EXPECT_FALSE(CountingSemaphore::Release(none, 1));
}

TEST(CountingSemaphore, ReleaseBeyondMaximumIsRefusedWhole) {
  SemaphoreHandle slots = CountingSemaphore::Create("abcdef", 1, 3);
  ASSERT_NE(slots, nullptr);
  EXPECT_FALSE(CountingSemaphore::Release(slots, 3));  // 1 + 3 > 3: nothing added
  // Zero and negative counts leave the one free slot as it was, which the release of exactly 2
  // below confirms.
  EXPECT_FALSE(CountingSemaphore::Release(slots, 0));
  EXPECT_FALSE(CountingSemaphore::Release(slots, -1));
  EXPECT_TRUE(CountingSemaphore::Release(slots, 2));  // now full
  EXPECT_FALSE(CountingSemaphore::Release(slots, 1));
}

TEST(CountingSemaphore, ReleaseOfSeveralWakesAsManyWaiters) {
  // No slot is free at first, so neither waiter can pass before the release, whichever thread runs
  // first.
  SemaphoreHandle slots = CountingSemaphore::Create("abcdef", 0, 2);
  ASSERT_NE(slots, nullptr);
  std::atomic<int> passed{0};
  std::vector<std::jthread> waiters;
  for (int i = 0; i < 2; ++i) {
    waiters.emplace_back([&] {
      CountingSemaphore::Wait(slots);
      ++passed;
    });
  }
  EXPECT_TRUE(CountingSemaphore::Release(slots, 2));
  waiters.clear();  // joins: both must have got through
  EXPECT_EQ(passed.load(), 2);
}

TEST(CountingSemaphore, NeverMoreHoldersThanSlots) {
  constexpr int kSlots = 3;
  SemaphoreHandle slots = CountingSemaphore::Create("abcdef", kSlots, kSlots);
  ASSERT_NE(slots, nullptr);
  std::atomic<int> holders{0};
  std::atomic<int> most{0};
  std::atomic<int> releaseFailures{0};
  {
    // The inner scope joins all the threads before the counters are read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 12; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 300; ++i) {
          CountingSemaphore::Wait(slots);
          const int now = ++holders;
          int seen = most.load();
          // A failed exchange reloads seen, so the loop ends once this thread's value is stored or
          // a higher one is found.
          while (now > seen && !most.compare_exchange_weak(seen, now)) {
          }
          std::this_thread::yield();
          // Must come before the release; otherwise the next holder could be counted while this
          // one still is, showing 4 with only 3 slots.
          --holders;
          if (!CountingSemaphore::Release(slots, 1)) ++releaseFailures;
        }
      });
    }
  }
  EXPECT_LE(most.load(), kSlots);
  EXPECT_GE(most.load(), 1);
  EXPECT_EQ(releaseFailures.load(), 0);
  // Every slot came back: the semaphore is full again.
  EXPECT_FALSE(CountingSemaphore::Release(slots, 1));
}

TEST(CountingSemaphore, JobKeepsItsSlotsAfterTheBatchClosesThem) {
  SemaphoreHandle batch = CountingSemaphore::Create("abcdef", 1, 1);
  CountingSemaphore::Wait(batch);
  // The copy must be taken before Close, which nulls the handle it is given.
  SemaphoreHandle job = batch;
  CountingSemaphore::Close(batch);
  EXPECT_EQ(batch, nullptr);
  EXPECT_TRUE(CountingSemaphore::Release(job, 1));
}

}  // namespace
}  // namespace bj::engine

// Job threads are joined as they end, so a long batch does not keep a stack per row.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>

#include "engine/job_threads.h"

namespace bj::engine {
namespace {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

TEST(JobThreads, RunsEveryBodyAndWaitsForAll) {
  std::atomic<int> ran{0};
  {
    JobThreads threads;
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(threads.Start([&] { ++ran; }));
    while (threads.JoinSome()) {
    }
    EXPECT_TRUE(threads.Empty());
  }
  EXPECT_EQ(ran.load(), 50);
}

TEST(JobThreads, ManyRowsKeepMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer holds freed memory and thread stacks back on purpose, "
                  "so the resident size measures the sanitizer, not the program";
#endif
  JobThreads threads;
  // Touch each stack deep enough that an unjoined one would stay resident.
  const auto body = [] {
    volatile char scratch[64 * 1024];
    for (std::size_t i = 0; i < sizeof scratch; i += 4096) scratch[i] = 1;
  };
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(threads.Start(body));
    threads.JoinSome();
  }
  const long before = ResidentKilobytes();
  // One slot: the next row starts once a row has ended, as in a batch of one thread.
  for (int i = 0; i < 3000; ++i) {
    ASSERT_TRUE(threads.Start(body));
    threads.JoinSome();
  }
  EXPECT_TRUE(threads.Empty());
  EXPECT_LT(ResidentKilobytes() - before, 4 * 1024);
}

}  // namespace
}  // namespace bj::engine

/*
 * Raises real signals in the test process and checks that InterruptSignal makes its descriptor
 * readable, hands the signals over in order and restores the default handling when destroyed.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <vector>

#include "cli/interrupt_signal.h"

namespace bj::cli {
namespace {

bool Readable(int fd) {
  pollfd watched{fd, POLLIN, 0};
  // A zero timeout makes poll answer at once.
  return ::poll(&watched, 1, 0) == 1;
}

TEST(InterruptSignal, EachSignalWakesTheLoopAndIsTakenOnceInItsOrder) {
  InterruptSignal interrupts;
  ASSERT_TRUE(interrupts.valid());
  EXPECT_FALSE(Readable(interrupts.fd()));
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(Readable(interrupts.fd()));
  // Raised before anything is taken, so one Take must return both.
  ASSERT_EQ(::raise(SIGINT), 0);
  EXPECT_EQ(interrupts.Take(), (std::vector<int>{SIGTERM, SIGINT}));
  EXPECT_FALSE(Readable(interrupts.fd()));
  EXPECT_TRUE(interrupts.Take().empty());
}

TEST(InterruptSignal, GivesTheDefaultHandlingBack) {
  { InterruptSignal interrupts; }
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    ASSERT_EQ(::sigaction(signal, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL) << signal;
  }
}

}  // namespace
}  // namespace bj::cli

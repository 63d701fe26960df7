#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include "cli/interrupt_signal.h"

namespace bj::cli {
namespace {

bool Readable(int fd) {
  pollfd watched{fd, POLLIN, 0};
  return ::poll(&watched, 1, 0) == 1;
}

TEST(InterruptSignal, EachCtrlCWakesTheLoopAndIsCountedOnce) {
  InterruptSignal interrupts;
  ASSERT_TRUE(interrupts.valid());
  EXPECT_FALSE(Readable(interrupts.fd()));
  ASSERT_EQ(::raise(SIGINT), 0);
  EXPECT_TRUE(Readable(interrupts.fd()));
  ASSERT_EQ(::raise(SIGINT), 0);
  EXPECT_EQ(interrupts.TakeCount(), 2);
  EXPECT_FALSE(Readable(interrupts.fd()));
  EXPECT_EQ(interrupts.TakeCount(), 0);
}

TEST(InterruptSignal, GivesTheDefaultHandlingBack) {
  { InterruptSignal interrupts; }
  struct sigaction current {};
  ASSERT_EQ(::sigaction(SIGINT, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace bj::cli

#include "cli/interrupt_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace bj::cli {

namespace {

volatile sig_atomic_t signalWriteEnd = -1;

void OnInterrupt(int) {
  const int savedErrno = errno;
  const char byte = 1;
  // A full pipe already holds more Ctrl-Cs than the loop needs to see.
  [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

InterruptSignal::InterruptSignal() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd_ = FileDescriptor(ends[0]);
  writeEnd_ = FileDescriptor(ends[1]);
  signalWriteEnd = writeEnd_.get();
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
}

InterruptSignal::~InterruptSignal() {
  if (!valid()) return;
  ::signal(SIGINT, SIG_DFL);
  signalWriteEnd = -1;
}

int InterruptSignal::TakeCount() {
  int count = 0;
  char bytes[64];
  ssize_t n;
  while ((n = ::read(readEnd_.get(), bytes, sizeof bytes)) > 0) count += static_cast<int>(n);
  return count;
}

}  // namespace bj::cli

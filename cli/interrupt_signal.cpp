/*
 * Turns SIGINT and SIGTERM into bytes in a pipe, which Take drains. The constructor publishes the
 * write end before it installs the handler, and the destructor restores the default handling
 * before it clears that descriptor, so the handler finds an open pipe.
 */
#include "cli/interrupt_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace bj::cli {

namespace {

volatile sig_atomic_t signalWriteEnd = -1;

constexpr int kCaught[] = {SIGINT, SIGTERM};

void OnInterrupt(int signal) {
  // The interrupted code may be about to read errno, which write can change.
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds more signals than the loop needs to see.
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
  for (const int signal : kCaught) ::sigaction(signal, &action, nullptr);
}

InterruptSignal::~InterruptSignal() {
  if (!valid()) return;
  for (const int signal : kCaught) ::signal(signal, SIG_DFL);
  signalWriteEnd = -1;
}

std::vector<int> InterruptSignal::Take() {
  std::vector<int> signals;
  unsigned char bytes[64];
  ssize_t n;
  // The pipe does not block, so read returns -1 once it is empty and the loop ends.
  while ((n = ::read(readEnd_.get(), bytes, sizeof bytes)) > 0) {
    signals.insert(signals.end(), bytes, bytes + n);
  }
  return signals;
}

}  // namespace bj::cli

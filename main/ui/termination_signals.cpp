#include "main/ui/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace bj::ui {

namespace {

constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

// The signal handler may only do what is safe at any instant, so it writes one byte to
// a socket whose other end the window thread watches. One program, one window: a single
// pair serves, and the handler keeps the number of its end here.
int signalWriteEnd = -1;

extern "C" void OnTerminationSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
  errno = saved;
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) return;
  writeEnd_ = FileDescriptor(pair[0]);
  readEnd_ = FileDescriptor(pair[1]);
  signalWriteEnd = writeEnd_.get();
  notifier_ = std::make_unique<QSocketNotifier>(readEnd_.get(), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char bytes[16];
    ssize_t count;
    while ((count = ::read(readEnd_.get(), bytes, sizeof bytes)) > 0) {
      for (ssize_t i = 0; i < count; ++i) onSignal_();
    }
  });
  SetHandler(OnTerminationSignal);
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  SetHandler(SIG_DFL);
  signalWriteEnd = -1;
  notifier_.reset();
}

}  // namespace bj::ui

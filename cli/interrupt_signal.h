// Ctrl-C (SIGINT) and SIGTERM as events the main loop can wait for: the handler only
// writes the signal's number to a pipe (all a handler may safely do), and the loop
// wakes when the pipe is readable. One per process.
#pragma once

#include <vector>

#include "platform/file_descriptor.h"

namespace bj::cli {

class InterruptSignal {
 public:
  // Catches SIGINT and SIGTERM from now on. valid() is false when no pipe could be
  // made; both signals then keep their default handling.
  InterruptSignal();
  // Puts the default handling of both back.
  ~InterruptSignal();
  InterruptSignal(const InterruptSignal&) = delete;
  InterruptSignal& operator=(const InterruptSignal&) = delete;

  bool valid() const { return readEnd_.valid(); }
  // Readable once a signal has come that was not taken yet.
  int fd() const { return readEnd_.get(); }
  // The signals that came since the last call, in the order they came; never waits.
  std::vector<int> Take();

 private:
  FileDescriptor readEnd_;
  FileDescriptor writeEnd_;
};

}  // namespace bj::cli

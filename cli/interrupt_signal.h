// Ctrl-C as an event the main loop can wait for: the handler only writes a byte to a
// pipe (all a handler may safely do), and the loop wakes when the pipe is readable.
// One per process.
#pragma once

#include "platform/file_descriptor.h"

namespace bj::cli {

class InterruptSignal {
 public:
  // Catches SIGINT from now on. valid() is false when no pipe could be made; SIGINT
  // then keeps its default handling.
  InterruptSignal();
  // Puts SIGINT's default handling back.
  ~InterruptSignal();
  InterruptSignal(const InterruptSignal&) = delete;
  InterruptSignal& operator=(const InterruptSignal&) = delete;

  bool valid() const { return readEnd_.valid(); }
  // Readable once a Ctrl-C has come that was not taken yet.
  int fd() const { return readEnd_.get(); }
  // How many Ctrl-Cs came since the last call; never waits.
  int TakeCount();

 private:
  FileDescriptor readEnd_;
  FileDescriptor writeEnd_;
};

}  // namespace bj::cli

// Restricting this process to some processors.
#pragma once

#include <sched.h>

#include <cstdint>

namespace bj {

// Bit n of mask names processor n. False when the system refuses the mask (for one
// that names a processor the machine does not have); the affinity then stays as it was.
bool SetProcessorMask(std::uint32_t mask);

// Widens the calling thread, for as long as the object lives, to the processors that
// the process was allowed when it started. The main program keeps itself on one
// processor, but a thread's processors pass to every process it starts, and the
// workers must have the whole machine: start them inside such a scope.
class StartupProcessorsScope {
 public:
  StartupProcessorsScope();
  ~StartupProcessorsScope();
  StartupProcessorsScope(const StartupProcessorsScope&) = delete;
  StartupProcessorsScope& operator=(const StartupProcessorsScope&) = delete;

 private:
  cpu_set_t previous_;
  bool widened_ = false;
};

}  // namespace bj

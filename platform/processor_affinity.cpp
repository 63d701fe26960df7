/*
 * The processors allowed at load time are kept in a constant. A scope object compares the calling
 * thread's set with it, widens the thread when they differ and puts the earlier set back at its
 * end.
 */
#include "platform/processor_affinity.h"

namespace bj {

namespace {

struct ProcessorSet {
  bool known = false;
  cpu_set_t set;
};

ProcessorSet CurrentProcessors() {
  ProcessorSet current;
  CPU_ZERO(&current.set);
  current.known = ::sched_getaffinity(0, sizeof current.set, &current.set) == 0;
  return current;
}

// Taken while the program loads, on its first thread, before main() can restrict it.
const ProcessorSet startupProcessors = CurrentProcessors();

}  // namespace

bool SetProcessorMask(std::uint32_t mask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0; cpu < 32; ++cpu) {
    // Mask 5 (binary 101) selects processors 0 and 2.
    if ((mask >> cpu) & 1u) CPU_SET(cpu, &set);
  }
  return ::sched_setaffinity(0, sizeof set, &set) == 0;
}

StartupProcessorsScope::StartupProcessorsScope() {
  const ProcessorSet current = CurrentProcessors();
  // With a set unknown, or both equal, widened_ stays false and the destructor changes nothing.
  if (!current.known || !startupProcessors.known ||
      CPU_EQUAL(&current.set, &startupProcessors.set)) {
    return;
  }
  previous_ = current.set;
  widened_ = ::sched_setaffinity(0, sizeof startupProcessors.set, &startupProcessors.set) == 0;
}

StartupProcessorsScope::~StartupProcessorsScope() {
  if (widened_) ::sched_setaffinity(0, sizeof previous_, &previous_);
}

}  // namespace bj

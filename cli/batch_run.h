// Runs a planned batch through the engine and tells the user about it: a line per file
// on standard output, a progress line on a terminal's standard error, the summary at
// the end, and Ctrl-C or SIGTERM as the end of the run (the first stops starting files
// and lets the running ones finish, a second ends the run at once, killing the workers).
#pragma once

#include <cstdint>

#include "cli/batch_plan.h"
#include "cli/interrupt_signal.h"
#include "engine/job_settings.h"

namespace bj::cli {

struct RunChoices {
  engine::JobSettings settings;  // the folders are each batch's own
  std::int32_t threadCount = 0;  // 0: no limit
  bool json = false;
  bool dryRun = false;
};

// The exit status: 0 when every file was converted or skipped, 1 when any failed;
// after a signal, 128 + the first signal: 130 after Ctrl-C (SIGINT), 143 after SIGTERM.
int RunPlan(const BatchPlan& plan, const RunChoices& choices, InterruptSignal& interrupts);

}  // namespace bj::cli

// What a run checks before it writes anything: that no output would replace one of its
// own sources, which only --in-place allows. A run that fails it starts no worker.
#pragma once

#include "cli/batch_plan.h"
#include "engine/job_settings.h"

namespace bj::cli {

// Whether some row the plan converts would write its output over a source file of the
// run: its own (the output folder being the picture folder under any spelling, or a
// symbolic link to it) or, with -r, another folder's. settings are the run's; a row
// they skip for its size writes nothing.
bool ReplacesItsSources(const BatchPlan& plan, const engine::JobSettings& settings);

}  // namespace bj::cli

// What a run checks before it writes anything: that no output would replace one of its
// own sources, which only --in-place allows, and that every output folder is there,
// made when missing, and can be written. A run that fails either starts no worker.
#pragma once

#include <vector>

#include "cli/batch_plan.h"
#include "engine/job_settings.h"
#include "platform/text.h"

namespace bj::cli {

// Whether some row the plan converts would write its output over a source file of the
// run: its own (the output folder being the picture folder under any spelling, or a
// symbolic link to it) or, with -r, another folder's. settings are the run's; a row
// they skip for its size writes nothing.
bool ReplacesItsSources(const BatchPlan& plan, const engine::JobSettings& settings);

// Makes each batch's output folder (with its parents) where it is missing; the output
// folders, once each and as the program shows them, that cannot be made or written.
std::vector<Text> UnwritableOutputFolders(const BatchPlan& plan);

}  // namespace bj::cli

// The check that keeps a run from destroying its game: no file the run writes may replace a
// file it reads, nor another file it writes.
#pragma once

#include "driver/output_plan.h"
#include "state/run_context.h"

namespace quorbix {

// Error 6 when an output of `plan` already exists and is the same file (whatever path names
// it: another spelling, a link) as one of context.inputFiles or another output, or when two
// outputs have one name. Runs once every input is read and before any output is created; the
// block's third line is the output's path as the run summary shows it.
void CheckOutputsReplaceNoInput(RunContext& context, const OutputPlan& plan);

}  // namespace quorbix

// The check that keeps a run from destroying its game: no file the run writes may replace a
// file it reads, nor another file it writes.
#pragma once

#include "state/run_state.h"

namespace quorbix {

// Error 6 when a file of state.outputFiles already exists and is the same file (whatever path
// names it: another spelling, a link) as one of state.inputFiles or another output. Runs once
// every input is read and before any output is created; the block's third line is the output's
// path as the run summary shows it.
void CheckOutputsReplaceNoInput(RunState& state);

}  // namespace quorbix

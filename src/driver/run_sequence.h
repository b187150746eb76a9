// The run: help screen, banners, settings, the phases in their order, the exit status.
#pragma once

#include "state/run_state.h"

namespace quorbix {

// Runs the whole program on `state` under the catch-all and returns the exit status.
int RunProgram(RunState& state);

// The steps of a run between the opening banner and the run summary, for tests.
void ResolveReportPath(RunState& state);
void ResolveMapPath(RunState& state);

}  // namespace quorbix

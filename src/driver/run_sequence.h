// The run: help screen, banners, settings, the phases in their order, the exit status.
#pragma once

#include "state/run_state.h"

namespace quorbix {

// Runs the whole program on `state` under the catch-all and returns the exit status.
int RunProgram(RunState& state);

// The steps of a run between the opening banner and the run summary, for tests.
void ResolveReportPath(RunState& state);
// The CSV beside the report and the history (a bare name in the game directory); both are
// registered as outputs.
void ResolveCensusPaths(RunState& state);
void ResolveMapPath(RunState& state);

}  // namespace quorbix

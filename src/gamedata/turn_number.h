// The turn number, from the turn file GENn.DAT of the first race present. A run that reads
// result files has it from the census, which reads them.
#pragma once

#include "state/run_state.h"

namespace quorbix {

void ReadTurnNumber(RunState& state);

}  // namespace quorbix

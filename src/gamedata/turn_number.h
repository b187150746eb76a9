// The turn number, from the turn file GENn.DAT of the first race present.
#pragma once

#include "state/run_state.h"

namespace quorbix {

void ReadTurnNumber(RunState& state);

}  // namespace quorbix

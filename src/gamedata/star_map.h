// The star map: the position of every planet, from XYPLAN.DAT or the map the settings name.
#pragma once

#include "state/run_state.h"

namespace quorbix {

void ReadStarMap(RunState& state);

}  // namespace quorbix

// The planet census: each race's owned planets counted per sector from its PDATAn.DAT.
#pragma once

#include "driver/run_state.h"

namespace quorbix {

void CountPlanets(RunState& state);

}  // namespace quorbix

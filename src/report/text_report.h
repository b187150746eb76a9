// The text report and the census table it shares with the console.
#pragma once

#include "driver/run_state.h"

namespace quorbix {

void WriteTextReport(RunState& state);

}  // namespace quorbix

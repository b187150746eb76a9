// The HTML report.
#pragma once

#include "driver/run_state.h"

namespace quorbix {

void WriteHtmlReport(RunState& state);

}  // namespace quorbix

// QUORBIX.INI: the section check, the settings part, the sectors and the comments.
#pragma once

#include "driver/run_state.h"

namespace quorbix {

// Reads gameDirectory + "QUORBIX.INI" into RunSettings, RaceNames, SectorTable and CommentLines.
void ReadConfiguration(RunState& state);

}  // namespace quorbix

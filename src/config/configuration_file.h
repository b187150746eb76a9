// QUORBIX.INI: the section check, the settings part, then the sectors and the comments.
#pragma once

#include "state/run_state.h"

namespace quorbix {

// Reads gameDirectory + "QUORBIX.INI" into RunSettings, RaceNames, SectorTable and CommentLines.
// Error 2 when either section header never begins a line; nothing is stored then.
void ReadConfiguration(RunState& state);

}  // namespace quorbix

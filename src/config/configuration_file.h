// QUORBIX.INI: the section check, the settings part, then the sectors and the comments.
#pragma once

#include <string_view>

#include "state/progress.h"
#include "state/run_context.h"
#include "state/run_values.h"

namespace quorbix {

// The configuration file's name in the game folder.
inline constexpr std::string_view kConfigurationFileName = "QUORBIX.INI";

// Reads defaults.gameDirectory + "QUORBIX.INI": its settings over `defaults`, its sectors and
// its comments. Error 2 when either section header never begins a line. Tells `progress` when
// the sectors begin.
Configuration ReadConfiguration(RunContext& context, Progress& progress,
                                const RunSettings& defaults);

}  // namespace quorbix

// The star map: the position of every planet, from XYPLAN.DAT or the map the settings name.
#pragma once

#include <string>
#include <string_view>

#include "state/run_context.h"
#include "state/run_values.h"

namespace quorbix {

// The game's standard map, in its folder: the map a run reads unless the settings name another.
inline constexpr std::string_view kStandardMapName = "XYPLAN.DAT";

// Reads the map at `path`, a file the map test found; one that is no longer an ordinary file
// is a failure (error 99), its diagnostic naming what is there.
StarMap ReadStarMap(RunContext& context, const std::string& path);

}  // namespace quorbix

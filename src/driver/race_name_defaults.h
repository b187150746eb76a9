// The short race names a run starts with, before QUORBIX.INI's RAZAn= lines.
#pragma once

#include "base/limits.h"

namespace quorbix {

// Indexed by race number 1 to 11; entry 0 is unused.
inline constexpr const char* kDefaultRaceNames[kRaceCount + 1] = {
    "", "Fed", "Liz", "Bir", "Fas", "Pri", "Cyb", "Cry", "Emp", "Rob", "Reb", "Col"};

}  // namespace quorbix

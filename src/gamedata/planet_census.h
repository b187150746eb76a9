// The planet census: each race's owned planets counted per sector from its PDATAn.DAT, or from
// its PLAYERn.RST when the run reads result files.
#pragma once

#include <cstdint>

#include "state/progress.h"
#include "state/run_context.h"
#include "state/run_values.h"

namespace quorbix {

// For races 1 to 11 of the game in settings.gameDirectory: marks the races without a planet
// file as missing, adds each planet that a race's own file says it owns to the counts once in
// every sector that holds the planet's position, and enters the race as the planet's owner
// (when several races claim one planet, the highest-numbered). Tells `progress` of each race
// counted. Reading result files, it also takes the turn number from them; reading planet files,
// it leaves the turn 0 (see ReadTurnNumber) and warns of a result file newer than its planet
// file. A census in which no race is present is warned of.
Census CountPlanets(RunContext& context, Progress& progress, const RunSettings& settings,
                    const SectorTable& sectors, const StarMap& starMap);

// Whether some rectangle bearing the number `sector` contains (x, y), bounds included. The
// census asks only about sector numbers 1 to highestSector, so the rows of sector number 0,
// the unfilled ones among them, never count.
bool PlanetInSector(const SectorTable& sectors, int sector, std::int16_t x, std::int16_t y);

}  // namespace quorbix

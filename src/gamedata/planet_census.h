// The planet census: each race's owned planets counted per sector from its PDATAn.DAT, or from
// its PLAYERn.RST when the run reads result files.
#pragma once

#include <cstdint>

#include "state/run_state.h"

namespace quorbix {

// For races 1 to 11: marks the races without a planet file in MissingRaces, and adds each
// planet that a race's own file says it owns to PlanetCounts once in every sector that holds
// the planet's position, and enters the race as the planet's owner in PlanetOwners (when
// several races claim one planet, the highest-numbered). Writes the " Contando planetas..."
// console line. Reading result files, it also takes the turn number from them (see
// ReadTurnNumber); reading planet files, it warns of a result file newer than its planet file.
void CountPlanets(RunState& state);

// Whether some rectangle bearing the number `sector` contains (x, y), bounds included. The
// census asks only about sector numbers 1 to highestSector, so the rows of sector number 0,
// the unfilled ones among them, never count.
bool PlanetInSector(const RunState& state, int sector, std::int16_t x, std::int16_t y);

}  // namespace quorbix

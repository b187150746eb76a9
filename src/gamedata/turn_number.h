// The turn number, from the turn file GENn.DAT of the first race present. A run that reads
// result files has it from the census, which reads them.
#pragma once

#include <cstdint>
#include <string>

#include "state/run_context.h"
#include "state/run_values.h"

namespace quorbix {

// The turn of the planet files' game: from the turn file of the first race present, 0 when
// none is. A missing turn file reads as holding no bytes.
std::int16_t ReadTurnNumber(RunContext& context, const std::string& gameDirectory,
                            const MissingRaces& missingRaces);

}  // namespace quorbix

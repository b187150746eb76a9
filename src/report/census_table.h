// The standings page's census section: each race's planets in each sector, the completed cells
// marked, in a box whose header row and sector column stay in view; folded when it is long.
#pragma once

#include "platform/file_system.h"
#include "state/run_values.h"

namespace quorbix {

// Sectors up to this many are shown unfolded; a longer census starts folded.
inline constexpr int kMostUnfoldedSectors = 60;

void WriteCensusSection(const ReportInput& input, ReportFileWriter& out);

}  // namespace quorbix

// The standings page: one self-contained web page (UTF-8 HTML5, its style inline, no script)
// that a host publishes each turn: the standings with their changes since the previous turn,
// the census table, the star map and, with a history of two turns or more, its charts.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "report/census_csv.h"
#include "state/run_values.h"

namespace quorbix {

// The lines of the page. `otherTurns` holds the history's census rows of the turns other than
// this one (CensusHistory::KeptRows), sorted by turn, sector and race; this turn's figures are
// the census's.
std::vector<std::string> BuildStandingsPage(const ReportInput& input,
                                            const std::vector<CensusCsvRow>& otherTurns);

// Writes the page to `page`.
void WriteStandingsPage(const ReportInput& input, const std::vector<CensusCsvRow>& otherTurns,
                        ReportFileWriter& page);

}  // namespace quorbix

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

// The lines of the page. `history` holds the census rows of every turn to chart, this turn's
// among them, sorted by turn, sector and race (CensusHistory::MergedRows, or this turn's rows).
std::vector<std::string> BuildStandingsPage(const ReportInput& input,
                                            const std::vector<CensusCsvRow>& history);

// Writes the page to `page`.
void WriteStandingsPage(const ReportInput& input, const std::vector<CensusCsvRow>& history,
                        ReportFileWriter& page);

}  // namespace quorbix

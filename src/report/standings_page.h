// The standings page: one self-contained web page (UTF-8 HTML5, its style inline, no script)
// that a host publishes each turn: the standings with their changes since the previous turn,
// the census table, the star map and, with a history of two turns or more, its charts.
#pragma once

#include <string>
#include <vector>

#include "report/census_csv.h"
#include "state/run_state.h"

namespace quorbix {

// When the page is asked for: its path, the report's name up to its first dot with the
// extension HTML, entered among the run's output files. Call once the report's path is resolved.
void ResolveStandingsPagePath(RunState& state);

// The lines of the page. `history` holds the census rows of every turn to chart, this turn's
// among them, sorted by turn, sector and race (CensusHistory::MergedRows, or this turn's rows).
std::vector<std::string> BuildStandingsPage(const RunState& state,
                                            const std::vector<CensusCsvRow>& history);

// Writes the console line and the page, which replaces any file of its name only once complete.
void WriteStandingsPage(RunState& state, const std::vector<CensusCsvRow>& history);

}  // namespace quorbix

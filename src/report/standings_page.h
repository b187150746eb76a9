// The standings page: one self-contained web page (UTF-8 HTML5, its style inline, no script)
// that a host publishes each turn: the standings with their changes since the previous turn,
// the census table, the star map and, with a history of two turns or more, its charts.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "report/past_turns.h"
#include "state/run_values.h"

namespace quorbix {

// The links of a turn's page in the archive of pages, relative to the page; an empty name is a
// link the page does not have. A page without an index (RESULT.HTML alone) has no navigation.
struct PageLinks {
  std::string index;
  std::string previous;
  std::string next;
};

// The one line of a page that holds its navigation, so that the archive can give an older page
// its link to the next turn by replacing this line alone. Empty when `links` has no index.
std::string StandingsNavigationLine(const PageLinks& links);

// The lines of the page. `otherTurns` holds the history's figures of its turns; this turn's
// figures are the census's, whatever the history held for it.
std::vector<std::string> BuildStandingsPage(const ReportInput& input, const PastTurns& otherTurns,
                                            const PageLinks& links = {});

// Writes the page to `page`.
void WriteStandingsPage(const ReportInput& input, const PastTurns& otherTurns,
                        const PageLinks& links, ReportFileWriter& page);

}  // namespace quorbix

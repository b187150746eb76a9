// The standings page: one self-contained web page (UTF-8 HTML5, its style inline, no script)
// that a host publishes each turn: the standings with their changes since the previous turn,
// the census table, the star map and, with a history of two turns or more, its charts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "report/page_figures.h"
#include "report/past_turns.h"
#include "state/run_values.h"

namespace quorbix {

// The page's icon, inline so that a browser asks for no /favicon.ico: a star over a sector,
// in the colours of the map.
inline constexpr std::string_view kStandingsPageIcon =
    "data:image/svg+xml,%3Csvg%20xmlns='http://www.w3.org/2000/svg'%20viewBox='0%200%2016%2016'"
    "%3E%3Crect%20width='16'%20height='16'%20rx='3'%20fill='%2310141F'/%3E%3Cpath%20d='M8%202"
    "l1.8%204%204.2.4-3.2%202.8%201%204.2L8%2011.2%204.2%2013.4l1-4.2L2%206.4l4.2-.4z'%20fill="
    "'%2366CCEE'/%3E%3C/svg%3E";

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

// The page's style sheet, its rules one a line, each ended in CR LF, made once: the archive's
// index looks the same.
std::string_view StandingsStyleSheet();

// The turn's standings in one sentence (CP850): the game, the turn and the first three races
// with their sectors and planets, for a link's preview.
std::string StandingsSummary(const ReportInput& input, const TurnFigures& turn);

// The lines of the page. `otherTurns` holds the history's figures of its turns; this turn's
// figures are the census's, whatever the history held for it.
std::vector<std::string> BuildStandingsPage(const ReportInput& input, const PastTurns& otherTurns,
                                            const PageLinks& links = {});

// Writes the page to `page`.
void WriteStandingsPage(const ReportInput& input, const PastTurns& otherTurns,
                        const PageLinks& links, ReportFileWriter& page);
// The same from the figures MakePageFigures made.
void WriteStandingsPage(const ReportInput& input, const PageFigures& figures,
                        const PageLinks& links, ReportFileWriter& page);

}  // namespace quorbix

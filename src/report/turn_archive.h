// The archive of a game's standings pages, kept in the folder of the latest page (RESULT.HTML):
// each turn's page under a name with its turn, RESULT-0042.HTML (the page's name up to its first
// dot, a hyphen, the turn in four digits, so that the names sort by turn), and the index of the
// turns kept, RESULT-TURNOS.HTML. Turns 0 to 9999 are archived. Every link is relative, so that
// the folder can be published as it is. The turns kept are those whose pages the folder holds
// under these names.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "report/past_turns.h"
#include "report/standings_page.h"

namespace quorbix {

inline constexpr std::int16_t kHighestArchivedTurn = 9999;

// The name of `turn`'s page beside the latest page named `pageName` ("RESULT.HTML" and 42 give
// "RESULT-0042.HTML"); nullopt for a turn that is not archived.
std::optional<std::string> TurnPageName(std::string_view pageName, std::int16_t turn);
// The index's name ("RESULT-TURNOS.HTML").
std::string ArchiveIndexName(std::string_view pageName);
// The turn whose page `name` is (any letter case), or nullopt for any other name.
std::optional<std::int16_t> TurnOfPageName(std::string_view pageName, std::string_view name);

// The links of `turn`'s page (and of the latest page, which lies beside it) among `turns`: the
// index, the turn before and the turn after.
PageLinks TurnPageLinks(std::string_view pageName, const std::set<std::int16_t>& turns,
                        std::int16_t turn);

// The index's text, each line ended in CR LF: the turns kept, latest first, each linked to its
// page, with its leader and the leader's figures, `current`'s for `currentTurn` and otherwise
// where `figures` holds the turn. `gameName` is CP850.
std::string BuildArchiveIndex(std::string_view gameName, std::string_view pageName,
                              const std::set<std::int16_t>& turns, const PastTurns& figures,
                              std::int16_t currentTurn, const TurnFigures& current);

// An archived page (`text`, as read back from the folder) with its navigation line replaced by
// `navigation`, line by line; nullopt, with `why` (CP850) set, when the text is not a page this
// program wrote: lines ending in CR LF, exactly one navigation line, of the form
// StandingsNavigationLine makes with links of this archive.
std::optional<std::vector<std::string>> RelinkedPage(std::string_view text,
                                                     std::string_view pageName,
                                                     const std::string& navigation,
                                                     std::string& why);

}  // namespace quorbix

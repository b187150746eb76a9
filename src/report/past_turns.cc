/*
 * Builds each turn's figures per race by two routes: from the run's census, sector by sector, or
 * from the history's rows, added one at a time. Both push sectors in the order they meet them, so
 * ascending input is what keeps the lists ascending. Ranking then reads those figures through
 * pointers, which last only as long as the map they came from.
 */
#include "report/past_turns.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/utf8_text.h"
#include "report/count_cell.h"
#include "report/text_report.h"

namespace quorbix {

std::vector<std::pair<int, const RaceTurn*>> RankedRaces(const TurnFigures& turn) {
  std::vector<std::pair<int, const RaceTurn*>> ranked;
  for (const auto& [race, figures] : turn) ranked.emplace_back(race, &figures);
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.second->sectors.size() != b.second->sectors.size())
      return a.second->sectors.size() > b.second->sectors.size();
    if (a.second->planets != b.second->planets) return a.second->planets > b.second->planets;
    // Race numbers are unique, so no two entries tie and the unstable sort still gives one order.
    return a.first < b.first;
  });
  return ranked;
}

TurnFigures ThisTurnFigures(const ReportInput& input) {
  TurnFigures now;
  const int needed = input.settings.planetsToComplete;
  std::vector<std::pair<int, RaceTurn*>> present;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(input, race)) continue;
    RaceTurn& figures = now[race];
    figures.name = RaceHeading(input, race);
    // Map nodes stay in place as later races are inserted, so these pointers remain valid.
    present.emplace_back(race, &figures);
  }
  // Row by row, each sector's counts read once.
  for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
    const auto& counts = input.census.counts[sector];
    for (const auto& [race, figures] : present) {
      const float count = counts[race];
      // The fraction is dropped per sector, before summing: 2.7 and 1.6 add 3, not 4.
      figures->planets += static_cast<long long>(count);
      if (CompletesSector(count, needed)) figures->sectors.push_back(sector);
    }
  }
  return now;
}

void AddToPastTurns(PastTurns& turns, const CensusCsvRow& row) {
  RaceTurn& figures = turns[row.turn][row.race];
  if (figures.name.empty()) figures.name = Utf8ToCp850(row.name);
  figures.planets += row.planets;
  if (row.completed) figures.sectors.push_back(row.sector);
}

void PastTurnsAdder::Add(const CensusCsvRow& row) {
  // The null test catches the first row even when its turn equals the initial 0.
  if (figures_ == nullptr || row.turn != turn_) {
    figures_ = &turns_[row.turn];
    turn_ = row.turn;
    // The kept places belong to the former turn; left in, they would send this turn's rows there.
    races_.fill(nullptr);
  }
  RaceTurn*& figures = races_.at(static_cast<std::size_t>(row.race));
  if (figures == nullptr) figures = &(*figures_)[row.race];
  if (figures->name.empty()) figures->name = Utf8ToCp850(row.name);
  figures->planets += row.planets;
  if (row.completed) figures->sectors.push_back(row.sector);
}

PastTurns SummarizePastTurns(const std::vector<CensusCsvRow>& rows, std::int16_t skip) {
  PastTurns turns;
  for (const CensusCsvRow& row : rows)
    if (row.turn != skip) AddToPastTurns(turns, row);
  return turns;
}

}  // namespace quorbix

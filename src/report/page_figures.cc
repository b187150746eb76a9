#include "report/page_figures.h"

#include <iterator>

#include "report/count_cell.h"
#include "report/text_report.h"

namespace quorbix {

PageFigures MakePageFigures(const ReportInput& input, const PastTurns& otherTurns) {
  PageFigures figures{otherTurns, 0, 0, false};
  figures.turns.erase(input.census.turn);
  TurnFigures& now = figures.turns[input.census.turn];
  const int needed = input.settings.planetsToComplete;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(input, race)) continue;
    RaceTurn& own = now[race];
    own.name = RaceHeading(input, race);
    for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
      const float count = input.census.counts[sector][race];
      own.planets += static_cast<long long>(count);
      if (CompletesSector(count, needed)) own.sectors.push_back(sector);
    }
  }
  figures.turn = input.census.turn;
  const auto current = figures.turns.find(input.census.turn);
  if (current != figures.turns.begin()) {
    figures.hasPrevious = true;
    figures.previousTurn = std::prev(current)->first;
  }
  return figures;
}

bool RanksBefore(const std::pair<int, const RaceTurn*>& a,
                 const std::pair<int, const RaceTurn*>& b) {
  if (a.second->sectors.size() != b.second->sectors.size())
    return a.second->sectors.size() > b.second->sectors.size();
  if (a.second->planets != b.second->planets) return a.second->planets > b.second->planets;
  return a.first < b.first;
}

}  // namespace quorbix

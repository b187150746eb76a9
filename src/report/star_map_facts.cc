/*
 * Condenses a census into the facts that the map, its legend and its summary share.
 * ReadStarMapFacts filters the rectangles, then finds the present races, and from these works out
 * who completes each sector. The names come last, escaped here so that the writers can append them
 * as they are.
 */
#include "report/star_map_facts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "report/count_cell.h"
#include "report/race_marks.h"
#include "report/text_report.h"
#include "report/xml_text.h"
#include "state/sector_rectangle_rule.h"

namespace quorbix {

namespace {

std::vector<DrawnRectangle> DrawnRectangles(const SectorTable& sectors) {
  std::vector<DrawnRectangle> drawn;
  // A negative count is raised to 0 first: as a size_t it would ask for an enormous reserve, while
  // the loop below simply would not run.
  drawn.reserve(static_cast<std::size_t>(std::max(0, static_cast<int>(sectors.rectangleCount))));
  for (int row = 0; row < sectors.rectangleCount; ++row) {
    const SectorRectangle& r = sectors.rectangles[row];
    const bool finite =
        std::isfinite(r.x1) && std::isfinite(r.y1) && std::isfinite(r.x2) && std::isfinite(r.y2);
    if (!finite || !CanHoldPlanets(r, sectors.highestSector)) continue;
    drawn.push_back(DrawnRectangle{static_cast<int>(r.sector), r.x1, r.y1, r.x2, r.y2});
  }
  return drawn;
}

}  // namespace

StarMapFacts ReadStarMapFacts(const ReportInput& input) {
  StarMapFacts facts;
  facts.rectangles = DrawnRectangles(input.sectors);
  for (int race = 1; race <= kRaceCount; ++race) {
    // The bit's number is the race's, so race 3 is 8 and bit 0 stays clear.
    if (IsRacePresent(input, race)) facts.present |= static_cast<RaceSet>(1u << race);
  }
  // Sectors beyond the counts table have no completing race.
  const int last = std::min<int>(input.sectors.highestSector, PlanetCounts::size() - 1);
  std::vector<int> present;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (Holds(facts.present, race)) present.push_back(race);
  }
  for (int sector = 1; sector <= last; ++sector) {
    const auto& counts = input.census.counts[sector];
    unsigned races = 0;
    for (const int race : present) {
      if (CompletesSector(counts[race], input.settings.planetsToComplete)) {
        races |= 1u << race;
        // A shared sector counts once for each race that completes it, so these totals can add up
        // to more than the number of completed sectors.
        ++facts.completedSectors[static_cast<std::size_t>(race)];
      }
    }
    facts.completing[static_cast<std::size_t>(sector)] = static_cast<RaceSet>(races);
  }
  facts.shortNames = RaceShortNames(input);
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!Holds(facts.present, race)) continue;
    const auto k = static_cast<std::size_t>(race);
    facts.names[k] = RaceHeading(input, race);
    facts.xmlNames[k] = ToXmlText(facts.names[k]);
    facts.xmlShortNames[k] = ToXmlText(facts.shortNames[k]);
  }
  return facts;
}

}  // namespace quorbix

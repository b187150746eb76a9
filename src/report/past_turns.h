// The figures of the history's other turns that the standings page shows: per turn, per race,
// the completed sectors and the planets in sectors. A run makes them from the history it read;
// they are far smaller than the history's rows.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/limits.h"
#include "report/census_csv.h"
#include "state/run_values.h"

namespace quorbix {

// A race's figures in one turn.
struct RaceTurn {
  std::string name;          // CP850, as the configuration gave it
  std::vector<int> sectors;  // completed, ascending
  long long planets = 0;     // in all sectors, as the report's total
};
using TurnFigures = std::map<int, RaceTurn>;            // by race
using PastTurns = std::map<std::int16_t, TurnFigures>;  // by turn

// The races of `turn` as the standings rank them: more sectors completed first, then more
// planets, then the lower race number.
std::vector<std::pair<int, const RaceTurn*>> RankedRaces(const TurnFigures& turn);

// This turn's figures as its census gives them: every present race, its completed sectors.
TurnFigures ThisTurnFigures(const ReportInput& input);

// Adds one census row of the history to `turns`. Rows of a turn come sorted by sector.
void AddToPastTurns(PastTurns& turns, const CensusCsvRow& row);

// Adds the rows of a history in their order to `turns`, as AddToPastTurns does, keeping the
// place of the row's turn and of its races: each row of a long history (millions of them) took
// two searches, a tenth of the history's reading.
class PastTurnsAdder {
 public:
  explicit PastTurnsAdder(PastTurns& turns) : turns_(turns) {}
  void Add(const CensusCsvRow& row);

 private:
  PastTurns& turns_;
  std::int16_t turn_ = 0;
  TurnFigures* figures_ = nullptr;
  std::array<RaceTurn*, kRaceCount + 1> races_{};
};

// The figures of `rows` (census rows sorted by turn, sector and race), without those of `skip`.
PastTurns SummarizePastTurns(const std::vector<CensusCsvRow>& rows, std::int16_t skip);

}  // namespace quorbix

#include "report/past_turns.h"

#include "base/utf8_text.h"

namespace quorbix {

void AddToPastTurns(PastTurns& turns, const CensusCsvRow& row) {
  RaceTurn& figures = turns[row.turn][row.race];
  if (figures.name.empty()) figures.name = Utf8ToCp850(row.name);
  figures.planets += row.planets;
  if (row.completed) figures.sectors.push_back(row.sector);
}

PastTurns SummarizePastTurns(const std::vector<CensusCsvRow>& rows, std::int16_t skip) {
  PastTurns turns;
  for (const CensusCsvRow& row : rows)
    if (row.turn != skip) AddToPastTurns(turns, row);
  return turns;
}

}  // namespace quorbix

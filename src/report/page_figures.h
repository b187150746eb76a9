// The figures the standings page shows of each turn: the history's other turns and this turn as
// its census gives it, with the turn before this one.
#pragma once

#include "report/past_turns.h"
#include "state/run_values.h"

namespace quorbix {

struct PageFigures {
  PastTurns turns;  // by turn, this one included
  int turn = 0;
  int previousTurn = 0;
  bool hasPrevious = false;

  const TurnFigures& Now() const { return turns.at(static_cast<std::int16_t>(turn)); }
  // Null when no turn came before.
  const TurnFigures* Previous() const {
    return hasPrevious ? &turns.at(static_cast<std::int16_t>(previousTurn)) : nullptr;
  }
};

// `otherTurns`' figures, whatever they held for this turn replaced by the census's: every
// present race with its completed sectors and planets. Taken by value: a caller done with its
// turns moves them in rather than have them copied.
PageFigures MakePageFigures(const ReportInput& input, PastTurns otherTurns);
// The same with this turn's figures given, as ThisTurnFigures(input) makes them.
PageFigures MakePageFigures(const ReportInput& input, PastTurns otherTurns,
                            const TurnFigures& thisTurn);

}  // namespace quorbix

/*
 * Joins the history's turns with the census's figures in one map ordered by turn, then looks one
 * entry back for the turn to compare with.
 */
#include "report/page_figures.h"

#include <iterator>
#include <utility>

namespace quorbix {

PageFigures MakePageFigures(const ReportInput& input, PastTurns otherTurns) {
  return MakePageFigures(input, std::move(otherTurns), ThisTurnFigures(input));
}

PageFigures MakePageFigures(const ReportInput& input, PastTurns otherTurns,
                            const TurnFigures& thisTurn) {
  PageFigures figures{std::move(otherTurns), 0, 0, false};
  figures.turns.erase(input.census.turn);
  figures.turns[input.census.turn] = thisTurn;
  figures.turn = input.census.turn;
  const auto current = figures.turns.find(input.census.turn);
  // Gaps do not matter: with turns 3, 5 and 9 and the census at 9, the previous turn is 5.
  if (current != figures.turns.begin()) {
    figures.hasPrevious = true;
    figures.previousTurn = std::prev(current)->first;
  }
  return figures;
}

}  // namespace quorbix

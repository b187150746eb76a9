/*
 * Builds the name of a race's file by setting the race number between a fixed prefix and
 * extension.
 */
#include "gamedata/race_files.h"

#include "base/text_helpers.h"

namespace quorbix {

std::string RaceFileName(RaceFile file, int race) {
  switch (file) {
    case RaceFile::kPlanets:
      return "PDATA" + NumberText(race) + ".DAT";
    case RaceFile::kTurn:
      return "GEN" + NumberText(race) + ".DAT";
    case RaceFile::kResult:
      return "PLAYER" + NumberText(race) + ".RST";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

}  // namespace quorbix

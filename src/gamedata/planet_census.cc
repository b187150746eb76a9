#include "gamedata/planet_census.h"

namespace quorbix {

void CountPlanets(RunState&) {}

}  // namespace quorbix

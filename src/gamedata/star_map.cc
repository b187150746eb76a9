#include "gamedata/star_map.h"

namespace quorbix {

void ReadStarMap(RunState&) {}

}  // namespace quorbix

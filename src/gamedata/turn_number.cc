#include "gamedata/turn_number.h"

namespace quorbix {

void ReadTurnNumber(RunState&) {}

}  // namespace quorbix

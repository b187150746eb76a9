#include "config/configuration_file.h"

namespace quorbix {

void ReadConfiguration(RunState&) {}

}  // namespace quorbix

// Compiled against a phase's layer by the test Layers.APhaseCannotIncludeHostCode, which
// passes only when this include is refused: a phase reaches the host through platform/ alone.
#include "host/posix_output_transaction.h"

// The [SECTORES] and [COMENTARIOS] sections of QUORBIX.INI.
#pragma once

#include "platform/file_system.h"
#include "state/run_context.h"
#include "state/run_values.h"

namespace quorbix {

struct SectorSections {
  SectorTable sectors;
  CommentLines comments;
};

// Reads on from the line after the sectors header to the end of the file: the rectangles and
// the comment lines. A rectangle line of fewer than five blank-separated words ends the run with
// error 5; the end of the file before the comments header throws PlatformError, and a 257th
// rectangle, a 51st comment line and a highest sector above 32767 throw LimitExceeded (error
// 99). `headerLine` is the number of the sectors header's line, for the diagnostics. A rectangle
// that can hold no planet is kept, with a warning naming its line.
SectorSections ReadSectorsAndComments(RunContext& context, TextFileReader& reader,
                                      long long headerLine = 0);

}  // namespace quorbix

// A player's result file PLAYERn.RST, the file the host sends to player n: where its planet
// section lies, and its turn number. The census counts the planet section's records.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/diagnostics.h"
#include "platform/file_system.h"

namespace quorbix {

struct ResultFileSections {
  // The offset of the planet section's record count, and that count.
  std::uint64_t planetSectionOffset = 0;
  std::uint16_t planetCount = 0;
  std::int16_t turnNumber = 0;
};

// Checks that `file`, the result file `name` of race `race` at `path`, is whole and holds that
// player's data, and locates its sections. A file that fails a check ends the run with error 7,
// `path` as the block's last line, and a diagnostic naming the check.
ResultFileSections ReadResultFileSections(Diagnostics& diagnostics, RecordFileReader& file,
                                          int race, std::string_view path, std::string_view name);

}  // namespace quorbix

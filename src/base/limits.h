// The fixed bounds of the game's data model, named once, and the error an input raises when it
// goes past one. Each bound is checked where the input is read; the catch-all turns
// LimitExceeded into error 99 with its text as the diagnostic. A table index outside its
// bounds is then a fault of the program itself (see fixed_table.h).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quorbix {

// Arguments on the command line.
inline constexpr int kMaxArguments = 25;
// Rectangles in the [SECTORES] section.
inline constexpr int kMaxRectangles = 256;
// The highest sector number the sector table holds (a signed word).
inline constexpr int kMaxTableSector = 32767;
// The highest sector number that can hold counted planets, and the last row of a report that
// shows a race.
inline constexpr int kMaxCountedSector = 255;
// Lines of the [COMENTARIOS] section.
inline constexpr int kMaxCommentLines = 50;
// Planet ids a planet file may name: the star map's entries, 0 included.
inline constexpr int kMinPlanetId = 0;
inline constexpr int kMaxPlanetId = 500;
// Race numbers 1 to 11.
inline constexpr int kRaceCount = 11;
// No real game file comes near this; anything larger is refused before it is read.
inline constexpr std::uint64_t kMaxInputFileSize = 16 * 1024 * 1024;
// The history is the program's own file and grows by a turn each run: this holds 1,000 turns
// of the largest game (255 sectors of 11 races) with rows of up to 47 bytes, where its rows
// take about 18 (50 KB a turn). A larger file is refused when read, and a merged history that
// would pass it is refused before it is written.
inline constexpr std::uint64_t kMaxHistoryFileSize = 128 * 1024 * 1024;

// A page of the archive of standings pages read back to renew its links: the largest game's
// page stays under 1 MiB; anything larger is not taken as one.
inline constexpr std::uint64_t kMaxArchivedPageSize = 8 * 1024 * 1024;

// An input that goes past a bound of the data model. `what()` is the diagnostic, CP850,
// naming the limit and where the input broke it.
class LimitExceeded : public std::runtime_error {
 public:
  explicit LimitExceeded(const std::string& diagnostic) : std::runtime_error(diagnostic) {}
};

}  // namespace quorbix

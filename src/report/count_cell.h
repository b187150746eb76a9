// The count cells of the census table: a count centred in its race's column, a sector count
// that completes the sector marked "<" ">".
#pragma once

#include <string>

namespace quorbix {

// Mode 1 is a sector cell, where completion marks apply; any other mode is a total cell.
inline constexpr int kSectorCell = 1;
inline constexpr int kTotalCell = 0;

// The decimal digits of a whole-number count, no blanks.
std::string CountDigits(float count);

// The cell of `count` in a column headed by a race name `width` characters long: w + 2
// characters, or more when the number does not fit.
std::string FormatCountCell(float count, int width, int mode, int planetsToComplete);

}  // namespace quorbix

// The count cells of the census table: a count centred in its race's column, a sector count
// that completes the sector marked "<" ">".
#pragma once

#include <cstddef>
#include <string>

namespace quorbix {

// A sector cell shows completion marks; a total cell never does.
enum class CountCellKind { kSector, kTotal };

// A sector count that reaches the planets-to-complete value: the race has completed the sector.
inline bool CompletesSector(float count, int planetsToComplete) {
  return count >= static_cast<float>(planetsToComplete);
}

// The decimal digits of a whole-number count, no blanks.
std::string CountDigits(float count);
// The same digits, appended to `out`.
void AppendCountDigits(std::string& out, float count);

// The cell of `count` in a column headed by a race name `width` characters long, appended to
// `line`: width + 2 characters, or more when the number does not fit.
void AppendCountCell(std::string& line, float count, int width, CountCellKind kind,
                     int planetsToComplete);
// The same cell on its own.
std::string FormatCountCell(float count, int width, CountCellKind kind, int planetsToComplete);
// How far from the start of its cell a count of up to three digits, with its marks, reaches in a
// column `width` characters wide: the blanks after it may be lost without losing the count.
std::size_t CountCellReach(int width);

}  // namespace quorbix

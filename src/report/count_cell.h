// The count cells of the census table: a count centred in its race's column, a sector count
// that completes the sector marked "<" ">".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorbix {

// A sector cell shows completion marks; a total cell never does.
enum class CountCellKind { kSector, kTotal };

// A sector count that reaches the planets-to-complete value: the race has completed the sector.
bool CompletesSector(float count, int planetsToComplete);

// The decimal digits of a whole-number count, no blanks.
std::string CountDigits(float count);
void AppendCountDigits(std::string& out, float count);

// The cell of `count` in a column headed by a race name `width` characters long: w + 2
// characters, or more when the number does not fit.
std::string FormatCountCell(float count, int width, CountCellKind kind, int planetsToComplete);
// The same cell, appended to a line being built.
void AppendCountCell(std::string& line, float count, int width, CountCellKind kind,
                     int planetsToComplete);
// The most characters the cell can take in a column `width` characters wide.
std::size_t CountCellCapacity(int width);
// Puts the cell at `out`, where CountCellCapacity(width) blanks are ready, and returns its end.
char* PutCountCell(char* out, float count, int width, CountCellKind kind, int planetsToComplete);

}  // namespace quorbix

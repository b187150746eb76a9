// The count cells of the census table: a count centred in its race's column, a sector count
// that completes the sector marked "<" ">".
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace quorbix {

// A sector cell shows completion marks; a total cell never does.
enum class CountCellKind { kSector, kTotal };

// A sector count that reaches the planets-to-complete value: the race has completed the sector.
inline bool CompletesSector(float count, int planetsToComplete) {
  return count >= static_cast<float>(planetsToComplete);
}

// Whether a cell of `kind` carries the "<" ">" marks: totals never do.
inline bool IsMarkedCell(float count, CountCellKind kind, int planetsToComplete) {
  return kind == CountCellKind::kSector && CompletesSector(count, planetsToComplete);
}

// The decimal digits of a whole-number count, no blanks.
std::string CountDigits(float count);
void AppendCountDigits(std::string& out, float count);
// Room for the digits of any count.
inline constexpr std::size_t kCountDigitsRoom = 64;

// The cell of `count` in a column headed by a race name `width` characters long: w + 2
// characters, or more when the number does not fit.
std::string FormatCountCell(float count, int width, CountCellKind kind, int planetsToComplete);
// The same cell, appended to a line being built.
void AppendCountCell(std::string& line, float count, int width, CountCellKind kind,
                     int planetsToComplete);
// The most characters the cell can take in a column `width` characters wide.
std::size_t CountCellCapacity(int width);
// The widest column whose count sits in the five-character form; narrower ones cannot hold it.
inline constexpr int kCountFormWidth = 3;

// The general conversion, for the counts and columns the inline ways below do not take.
namespace count_cell_detail {
char* PutAnyCountDigits(char* out, float count);
char* PutAnyCountCell(char* out, float count, int width, CountCellKind kind, int planetsToComplete);
}  // namespace count_cell_detail

// The usual count, up to three digits, is put without the general conversion, inline: the
// reports put thousands of them.
inline bool IsShortCount(float count) { return count >= 0 && count < 1000; }

// The digits of each short count, made once: blanks follow them, so that all three places are
// copied at once where blanks may go.
struct ShortCountDigits {
  char text[3];
  unsigned char size;  // the number of digits
};
extern const std::array<ShortCountDigits, 1000> kShortCountDigits;

inline const ShortCountDigits& DigitsOfShortCount(float count) {
  return kShortCountDigits[static_cast<unsigned>(count)];
}

// Puts the digits at `out`, where kCountDigitsRoom characters are free, and returns their end.
inline char* PutCountDigits(char* out, float count) {
  if (!IsShortCount(count)) return count_cell_detail::PutAnyCountDigits(out, count);
  const ShortCountDigits& digits = DigitsOfShortCount(count);
  std::memcpy(out, digits.text, sizeof digits.text);
  return out + digits.size;
}

// Puts the cell at `out`, where CountCellCapacity(width) blanks are ready, and returns its end.
inline char* PutCountCell(char* out, float count, int width, CountCellKind kind,
                          int planetsToComplete) {
  if (width < kCountFormWidth || !IsShortCount(count)) {
    return count_cell_detail::PutAnyCountCell(out, count, width, kind, planetsToComplete);
  }
  // The digits end at the form's fourth character, after half the spare blanks; the fifth is
  // ">" or a blank.
  const auto spare = static_cast<unsigned>(width - kCountFormWidth);
  char* const end = out + spare / 2 + 4;
  // The blanks after the digits land on blanks: the cell's own, or the room after it.
  const ShortCountDigits& digits = DigitsOfShortCount(count);
  char* const first = end - digits.size;
  std::memcpy(first, digits.text, sizeof digits.text);
  if (IsMarkedCell(count, kind, planetsToComplete)) {
    first[-1] = '<';
    *end = '>';
  }
  return out + spare + 5;
}

}  // namespace quorbix

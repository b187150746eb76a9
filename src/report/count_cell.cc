#include "report/count_cell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace quorbix {

namespace {

// The widest column whose count sits in the five-character form; narrower columns cannot hold it.
constexpr int kFormWidth = 3;

bool IsMarked(float count, CountCellKind kind, int planetsToComplete) {
  return kind == CountCellKind::kSector && CompletesSector(count, planetsToComplete);
}

// The digits of `count` in `buffer`, which has room for any float written in full.
std::string_view DigitsInto(char (&buffer)[64], float count) {
  // Counts are whole numbers. Those that fit an integer take the quick way; fixed notation
  // with no fraction writes the digits of any other.
  const auto result =
      count >= 0 && count < 1e15f
          ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(count))
          : std::to_chars(buffer, buffer + sizeof buffer, std::trunc(count),
                          std::chars_format::fixed, 0);
  if (result.ec != std::errc()) return "0";
  return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

}  // namespace

bool CompletesSector(float count, int planetsToComplete) {
  return count >= static_cast<float>(planetsToComplete);
}

void AppendCountDigits(std::string& out, float count) {
  char buffer[64];
  out += DigitsInto(buffer, count);
}

std::string CountDigits(float count) {
  std::string digits;
  AppendCountDigits(digits, count);
  return digits;
}

void AppendCountCell(std::string& line, float count, int width, CountCellKind kind,
                     int planetsToComplete) {
  char buffer[64];
  const std::string_view digits = DigitsInto(buffer, count);
  bool marked = IsMarked(count, kind, planetsToComplete);
  const bool shortNumber = digits.size() <= 3;

  // The cell is laid out in blanks at the line's end, in one step, then its marks and digits
  // put in place: cells are short, and byte loops beat library calls on them.
  std::size_t size;
  std::size_t digitsAt;
  if (width < kFormWidth) {
    // A column narrower than the form keeps its number and its marks, right-aligned; a text
    // that does not fit is used whole.
    const bool withMarks = marked && shortNumber;
    const std::size_t text = digits.size() + (withMarks ? 2 : 0);
    size = std::max(text, static_cast<std::size_t>(std::max(width, 0) + 2));
    digitsAt = size - text + (withMarks ? 1 : 0);
    marked = withMarks;
  } else {
    // Three digits or fewer take five characters: the digits end at the fourth and the fifth
    // is ">" or a blank.
    const std::size_t spare = static_cast<std::size_t>(width - kFormWidth);
    const std::size_t left = spare / 2;
    size = left + (shortNumber ? 5 : digits.size()) + (spare - left);
    digitsAt = left + (shortNumber ? 4 - digits.size() : 0);
    marked = marked && shortNumber;
  }
  const std::size_t start = line.size();
  line.resize(start + size, ' ');
  char* const out = line.data() + start + digitsAt;
  for (std::size_t i = 0; i < digits.size(); ++i) out[i] = digits[i];
  if (marked) {
    out[-1] = '<';
    out[digits.size()] = '>';
  }
}

std::string FormatCountCell(float count, int width, CountCellKind kind, int planetsToComplete) {
  std::string cell;
  AppendCountCell(cell, count, width, kind, planetsToComplete);
  return cell;
}

}  // namespace quorbix

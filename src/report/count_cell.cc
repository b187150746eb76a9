#include "report/count_cell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace quorbix {

namespace {

// The widest column whose count sits in the five-character form; narrower ones cannot hold it.
constexpr int kCountFormWidth = 3;
// The most digits a count in the form has; a longer one stands unmarked in its own width.
constexpr std::size_t kFormDigits = 3;

bool IsMarkedCell(float count, CountCellKind kind, int planetsToComplete) {
  switch (kind) {
    case CountCellKind::kSector:
      return CompletesSector(count, planetsToComplete);
    case CountCellKind::kTotal:
      return false;
  }
  return false;
}

}  // namespace

void AppendCountDigits(std::string& out, float count) {
  // Counts are whole numbers: within a long long they are written as one, any other (a float
  // holds up to about 3.4e38) in fixed notation without a fraction.
  char buffer[64];
  const auto result =
      count >= 0 && count < 1e15f
          ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(count))
          : std::to_chars(buffer, buffer + sizeof buffer, std::trunc(count),
                          std::chars_format::fixed, 0);
  if (result.ec != std::errc()) {
    out += '0';
    return;
  }
  out.append(buffer, result.ptr);
}

std::string CountDigits(float count) {
  std::string digits;
  AppendCountDigits(digits, count);
  return digits;
}

void AppendCountCell(std::string& line, float count, int width, CountCellKind kind,
                     int planetsToComplete) {
  const std::string digits = CountDigits(count);
  const bool inForm = digits.size() <= kFormDigits;
  const bool marked = inForm && IsMarkedCell(count, kind, planetsToComplete);
  const std::size_t marks = marked ? 2 : 0;
  if (width < kCountFormWidth) {
    // A column narrower than the form keeps its number and its marks, right-aligned; a text
    // that does not fit is used whole.
    const std::size_t cell = static_cast<std::size_t>(std::max(width, 0)) + 2;
    const std::size_t text = digits.size() + marks;
    line.append(cell > text ? cell - text : 0, ' ');
    if (marked) line += '<';
    line += digits;
    if (marked) line += '>';
    return;
  }
  // The spare blanks of the column go half before the number, the rest after it. A number in
  // the form takes five characters: its digits end at the fourth, and the fifth is ">" or a
  // blank.
  const auto spare = static_cast<std::size_t>(width - kCountFormWidth);
  line.append(spare / 2, ' ');
  if (inForm) {
    line.append(kFormDigits + 1 - digits.size() - (marked ? 1 : 0), ' ');
    if (marked) line += '<';
    line += digits;
    line += marked ? '>' : ' ';
  } else {
    line += digits;
  }
  line.append(spare - spare / 2, ' ');
}

std::string FormatCountCell(float count, int width, CountCellKind kind, int planetsToComplete) {
  std::string cell;
  AppendCountCell(cell, count, width, kind, planetsToComplete);
  return cell;
}

}  // namespace quorbix

#include "report/count_cell.h"

#include <algorithm>
#include <array>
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

// Room for the digits of any float written in full.
constexpr std::size_t kDigitsRoom = 64;

// The digits of `count`, written in `buffer`.
std::string_view DigitsOf(float count, std::array<char, kDigitsRoom>& buffer) {
  // Counts are whole numbers: within a long long they are written as one, any other (a float
  // holds up to about 3.4e38) in fixed notation without a fraction.
  char* const first = buffer.data();
  char* const last = first + buffer.size();
  const auto result =
      count >= 0 && count < 1e15f
          ? std::to_chars(first, last, static_cast<long long>(count))
          : std::to_chars(first, last, std::trunc(count), std::chars_format::fixed, 0);
  if (result.ec != std::errc()) return "0";
  return std::string_view(first, static_cast<std::size_t>(result.ptr - first));
}

}  // namespace

void AppendCountDigits(std::string& out, float count) {
  std::array<char, kDigitsRoom> buffer;
  out += DigitsOf(count, buffer);
}

std::size_t CountCellReach(int width) {
  const std::size_t form = kFormDigits + 2;
  if (width < kCountFormWidth) return form;
  return static_cast<std::size_t>(width - kCountFormWidth) / 2 + form;
}

std::string CountDigits(float count) {
  std::string digits;
  AppendCountDigits(digits, count);
  return digits;
}

void AppendCountCell(std::string& line, float count, int width, CountCellKind kind,
                     int planetsToComplete) {
  std::array<char, kDigitsRoom> buffer;
  const std::string_view digits = DigitsOf(count, buffer);
  const bool inForm = digits.size() <= kFormDigits;
  const bool marked = inForm && IsMarkedCell(count, kind, planetsToComplete);
  const std::size_t text = digits.size() + (marked ? 2 : 0);
  // The cell's size, and where its marks and digits begin in it.
  std::size_t size;
  std::size_t textAt;
  if (width < kCountFormWidth) {
    // A column narrower than the form keeps its number and its marks, right-aligned; a text
    // that does not fit is used whole.
    size = std::max(text, static_cast<std::size_t>(std::max(width, 0)) + 2);
    textAt = size - text;
  } else {
    // The spare blanks of the column go half before the number, the rest after it. A number in
    // the form takes five characters: its digits end at the fourth, and the fifth is ">" or a
    // blank.
    const auto spare = static_cast<std::size_t>(width - kCountFormWidth);
    const std::size_t form = inForm ? kFormDigits + 2 : digits.size();
    size = spare + form;
    textAt = spare / 2 + (inForm ? kFormDigits + 1 - digits.size() - (marked ? 1 : 0) : 0);
  }
  const std::size_t at = line.size() + textAt;
  line.resize(line.size() + size, ' ');
  if (marked) {
    line[at] = '<';
    line[at + 1 + digits.size()] = '>';
  }
  std::copy(digits.begin(), digits.end(),
            line.begin() + static_cast<std::ptrdiff_t>(at + (marked ? 1 : 0)));
}

std::string FormatCountCell(float count, int width, CountCellKind kind, int planetsToComplete) {
  std::string cell;
  AppendCountCell(cell, count, width, kind, planetsToComplete);
  return cell;
}

}  // namespace quorbix

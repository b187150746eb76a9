#include "report/count_cell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace quorbix {

namespace {

// Room for the digits of any float written in full.
constexpr std::size_t kMostDigits = kCountDigitsRoom;

// The digits of `count` in `buffer`.
std::string_view DigitsInto(char (&buffer)[kMostDigits], float count) {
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

constexpr std::array<ShortCountDigits, 1000> kShortCountDigits = [] {
  std::array<ShortCountDigits, 1000> table{};
  for (unsigned value = 0; value < table.size(); ++value) {
    ShortCountDigits& digits = table[value];
    digits.size = value >= 100 ? 3 : value >= 10 ? 2 : 1;
    unsigned rest = value;
    for (std::size_t k = digits.size; k-- > 0; rest /= 10) {
      digits.text[k] = static_cast<char>('0' + rest % 10);
    }
    for (std::size_t k = digits.size; k < sizeof digits.text; ++k) digits.text[k] = ' ';
  }
  return table;
}();

void AppendCountDigits(std::string& out, float count) {
  char buffer[kMostDigits];
  out.append(buffer, PutCountDigits(buffer, count));
}

std::string CountDigits(float count) {
  std::string digits;
  AppendCountDigits(digits, count);
  return digits;
}

std::size_t CountCellCapacity(int width) {
  return static_cast<std::size_t>(std::max(width, kCountFormWidth)) + 2 + kMostDigits;
}

namespace count_cell_detail {

char* PutAnyCountDigits(char* out, float count) {
  char buffer[kMostDigits];
  const std::string_view digits = DigitsInto(buffer, count);
  return std::copy(digits.begin(), digits.end(), out);
}

// Any other cell: the count's digits from the general conversion, laid out for any column.
char* PutAnyCountCell(char* out, float count, int width, CountCellKind kind,
                      int planetsToComplete) {
  char buffer[kMostDigits];
  const std::string_view digits = DigitsInto(buffer, count);
  bool marked = IsMarkedCell(count, kind, planetsToComplete);
  const bool shortNumber = digits.size() <= 3;

  // The blanks are there already: only the marks and digits are put in place.
  std::size_t size;
  std::size_t digitsAt;
  if (width < kCountFormWidth) {
    // A column narrower than the form keeps its number and its marks, right-aligned; a text
    // that does not fit is used whole.
    marked = marked && shortNumber;
    const std::size_t text = digits.size() + (marked ? 2 : 0);
    size = std::max(text, static_cast<std::size_t>(std::max(width, 0) + 2));
    digitsAt = size - text + (marked ? 1 : 0);
  } else {
    // Three digits or fewer take five characters: the digits end at the fourth and the fifth
    // is ">" or a blank.
    const std::size_t spare = static_cast<std::size_t>(width - kCountFormWidth);
    const std::size_t left = spare / 2;
    size = left + (shortNumber ? 5 : digits.size()) + (spare - left);
    digitsAt = left + (shortNumber ? 4 - digits.size() : 0);
    marked = marked && shortNumber;
  }
  char* const at = out + digitsAt;
  for (std::size_t i = 0; i < digits.size(); ++i) at[i] = digits[i];
  if (marked) {
    at[-1] = '<';
    at[digits.size()] = '>';
  }
  return out + size;
}

}  // namespace count_cell_detail

void AppendCountCell(std::string& line, float count, int width, CountCellKind kind,
                     int planetsToComplete) {
  const std::size_t start = line.size();
  line.resize(start + CountCellCapacity(width), ' ');
  char* const end = PutCountCell(line.data() + start, count, width, kind, planetsToComplete);
  line.resize(static_cast<std::size_t>(end - line.data()));
}

std::string FormatCountCell(float count, int width, CountCellKind kind, int planetsToComplete) {
  std::string cell;
  AppendCountCell(cell, count, width, kind, planetsToComplete);
  return cell;
}

}  // namespace quorbix

#include "report/count_cell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace quorbix {

namespace {

// The widest column whose count sits in the five-character form; narrower columns cannot hold it.
constexpr int kFormWidth = 3;

bool IsMarked(float count, int mode, int planetsToComplete) {
  return mode == kSectorCell && count >= static_cast<float>(planetsToComplete);
}

// Three digits or fewer: the digits end at the fourth character and the fifth is ">" or a blank.
std::string FiveCharacterForm(const std::string& digits, bool marked) {
  const std::size_t lead = 4 - digits.size();
  if (!marked) return std::string(lead, ' ') + digits + " ";
  return std::string(lead - 1, ' ') + "<" + digits + ">";
}

}  // namespace

std::string CountDigits(float count) {
  // Counts are whole numbers; fixed notation with no fraction writes their digits for any size.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::trunc(count), std::chars_format::fixed, 0);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

std::string FormatCountCell(float count, int width, int mode, int planetsToComplete) {
  const std::string digits = CountDigits(count);
  const bool marked = IsMarked(count, mode, planetsToComplete);
  const bool shortNumber = digits.size() <= 3;

  if (width < kFormWidth) {
    // A column narrower than the form keeps its number and its marks, right-aligned; a text
    // that does not fit is used whole.
    const std::string text = (marked && shortNumber) ? "<" + digits + ">" : digits;
    const std::size_t columns = static_cast<std::size_t>(std::max(width, 0) + 2);
    return text.size() >= columns ? text : std::string(columns - text.size(), ' ') + text;
  }

  const std::string form = shortNumber ? FiveCharacterForm(digits, marked) : digits;
  const std::size_t spare = static_cast<std::size_t>(width - kFormWidth);
  const std::size_t left = spare / 2;
  return std::string(left, ' ') + form + std::string(spare - left, ' ');
}

}  // namespace quorbix

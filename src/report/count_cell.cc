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

// Three digits or fewer: the digits end at the fourth character and the fifth is ">" or a blank.
std::string FiveCharacterForm(const std::string& digits, bool marked) {
  const std::size_t lead = 4 - digits.size();
  std::string form(marked ? lead - 1 : lead, ' ');
  form += marked ? "<" : "";
  form += digits;
  form += marked ? '>' : ' ';
  return form;
}

}  // namespace

bool CompletesSector(float count, int planetsToComplete) {
  return count >= static_cast<float>(planetsToComplete);
}

std::string CountDigits(float count) {
  // Counts are whole numbers. Those that fit an integer take the quick way; fixed notation
  // with no fraction writes the digits of any other.
  if (count >= 0 && count < 1e15f) return std::to_string(static_cast<long long>(count));
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::trunc(count), std::chars_format::fixed, 0);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

std::string FormatCountCell(float count, int width, CountCellKind kind, int planetsToComplete) {
  const std::string digits = CountDigits(count);
  const bool marked = IsMarked(count, kind, planetsToComplete);
  const bool shortNumber = digits.size() <= 3;

  if (width < kFormWidth) {
    // A column narrower than the form keeps its number and its marks, right-aligned; a text
    // that does not fit is used whole.
    const std::string text = (marked && shortNumber) ? "<" + digits + ">" : digits;
    const std::size_t columns = static_cast<std::size_t>(std::max(width, 0) + 2);
    return text.size() >= columns ? text : std::string(columns - text.size(), ' ') + text;
  }

  const std::size_t spare = static_cast<std::size_t>(width - kFormWidth);
  const std::size_t left = spare / 2;
  std::string cell(left, ' ');
  cell.reserve(spare + 5 + digits.size());
  cell += shortNumber ? FiveCharacterForm(digits, marked) : digits;
  cell.append(spare - left, ' ');
  return cell;
}

}  // namespace quorbix

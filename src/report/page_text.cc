/*
 * Turns values into the short strings the page's sections join into their markup, and writes the
 * fixed lines that open and close a table's box. Captions, names and kinds are put in as they
 * come, so callers escape them first.
 */
#include "report/page_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include "base/message_catalogue.h"

namespace quorbix {

std::string Number(double value) {
  std::array<char, 48> text;
  const double rounded = std::round(value * 10) / 10;
  const auto end =
      std::to_chars(text.data(), text.data() + text.size(), rounded, std::chars_format::fixed, 1)
          .ptr;
  std::string number(text.data(), end);
  // 2.04 rounds to "2.0" and is cut to "2"; 2.06 stays "2.1".
  if (number.ends_with(".0")) number.resize(number.size() - 2);
  // A small negative such as -0.04 rounds to negative zero, which prints as "-0.0" and is cut to
  // "-0".
  return number == "-0" ? "0" : number;
}

std::string Integer(long long value) {
  std::array<char, 24> text;
  return std::string(text.data(), std::to_chars(text.data(), text.data() + 24, value).ptr);
}

std::string Change(long long change) {
  if (change == 0) return std::string(Text("igual"));
  // The sign is the UTF-8 minus, so the number is negated to keep its own hyphen out.
  return (change > 0 ? "+" : "\xE2\x88\x92") + Integer(change > 0 ? change : -change);
}

std::string ListOf(const std::vector<int>& numbers) {
  std::string list;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (k > 0) list += k + 1 == numbers.size() ? Text(" y ") : ", ";
    list += Integer(numbers[k]);
  }
  return list;
}

std::string Plural(long long count, std::string_view one, std::string_view many) {
  return Integer(count) + " " + std::string(count == 1 ? one : many);
}

void StartTable(ReportFileWriter& out, std::string_view kind, const std::string& caption,
                const std::string& regionName, TableBox box) {
  out.WriteLine("<p class=\"nota\" aria-hidden=\"true\">" + caption + "</p>");
  out.WriteLine(std::string("<section class=\"marco") +
                (box == TableBox::kWideAndTall ? " alto" : "") + "\" aria-label=\"" + regionName +
                "\" tabindex=\"0\">");
  out.WriteLine("<table class=\"" + std::string(kind) + "\">");
  out.WriteLine("<caption class=\"oculto\">" + caption + "</caption>");
}

void EndTable(ReportFileWriter& out) {
  out.WriteLine("</table>");
  out.WriteLine("</section>");
}

}  // namespace quorbix

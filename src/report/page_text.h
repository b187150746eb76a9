// Pieces of the standings page's text shared by its sections: numbers as the page writes them,
// lists and plurals in the language of the run, and the start of a table in its scrolling box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace quorbix {

// A number for an attribute, to one decimal: the charts need no finer.
std::string Number(double value);
std::string Integer(long long value);
// "+3", "−2" (a minus sign) or "igual" ("same").
std::string Change(long long change);
// "3", "3 y 7", "1, 3 y 7" ("1, 3 and 7").
std::string ListOf(const std::vector<int>& numbers);
// "1 sector", "3 sectores".
std::string Plural(long long count, std::string_view one, std::string_view many);
// A race's colour swatch, coloured by the class of its row or column.
constexpr std::string_view kSwatch = "<span class=\"muestra\"></span>";
inline std::string Swatch() { return std::string(kSwatch); }

// How a table's box scrolls: sideways only, or both ways within a bounded height (its header
// row and first column then stay in view).
enum class TableBox { kWide, kWideAndTall };

// Starts a table in its box, which scrolls on a narrow screen and is a named region (a section
// named `regionName`, which no other landmark of the page may share) that takes the keyboard's
// focus, so that it scrolls without a pointer too. The caption is for the readers
// that announce it; the same text is shown above the box, where it does not scroll. Positioned,
// the box holds the hidden texts of its cells, which would otherwise widen the page itself.
// The table and its box end with EndTable.
void StartTable(ReportFileWriter& out, std::string_view kind, const std::string& caption,
                const std::string& regionName, TableBox box);
void EndTable(ReportFileWriter& out);

}  // namespace quorbix

// The census as comma-separated values for spreadsheets: a header row, then one row per sector
// (1 to the highest) and present race, sectors ascending, races ascending. Fields follow
// RFC 4180; the text is UTF-8 without a byte-order mark and the writer ends lines in CR LF.
// The same rows, over many turns, make the history (census_history.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "state/run_values.h"

namespace quorbix {

inline constexpr std::string_view kCensusCsvHeader = "turno,sector,raza,nombre,planetas,completado";

// A field as written: enclosed in quotes, its quotes doubled, when it holds a comma, a quote,
// CR or LF; otherwise as it is.
std::string CsvField(std::string_view text);

// The line with each of its fields written as CsvField writes it: the form of this program's
// rows, whatever fields a spreadsheet quoted. Nullopt when a quoted field does not close right
// before a comma or the end of the line, or an unquoted one holds a quote.
std::optional<std::string> InOwnCsvForm(std::string_view line);

// The data rows of this turn's census, without the header: turn, sector, race number, the
// race's name as its column is headed (UTF-8), the report's count, 1 when the count completes
// the sector and 0 otherwise.
std::vector<std::string> BuildCensusCsvRows(const ReportInput& input);

// Writes the header and this turn's rows (BuildCensusCsvRows) to `file`.
void WriteCensusCsv(const std::vector<std::string>& rows, ReportFileWriter& file);

// One data row read back. `name` is the field's text without its quotes.
struct CensusCsvRow {
  std::int16_t turn = 0;
  int sector = 0;
  int race = 0;
  std::string name;
  std::uint32_t planets = 0;
  bool completed = false;
};

// Reads one data row strictly, as this program writes them: six fields, the numbers in plain
// decimal digits without leading zeros, sector 1 to 255, race 1 to 11, completion 0 or 1, the
// name valid UTF-8 and quoted where it must be. Returns false with `problem` (Spanish, CP850)
// telling what did not parse; `row` then holds nothing to rely on.
bool ParseCensusCsvRow(std::string_view line, CensusCsvRow& row, std::string& problem);
// The usual row, as this program writes it (no quotes, no control characters, no minus sign),
// read in one pass: true with what the general rule reads from it, or false for any other row,
// which the general rule then reads. A long history is millions of these rows (its first
// reading took half its time in the general rule); tested against it.
bool ParseUsualCensusCsvRow(std::string_view line, CensusCsvRow& row);
// The same by the general rule alone, field by field: what the usual rows' quicker reading in
// ParseCensusCsvRow is tested against.
bool ParseCensusCsvRowByTheRule(std::string_view line, CensusCsvRow& row, std::string& problem);

}  // namespace quorbix

/*
 * Writes the census as CSV rows and reads such rows back. BuildCensusCsvRows makes one row per
 * sector and present race, quoting names through CsvField, and WriteCensusCsv puts the header
 * before them. For reading, ParseCensusCsvRow first tries a quick parser that accepts only the
 * common form, then the full one, which handles quotes and negative turns and words the problem.
 * InOwnCsvForm rewrites a line with the quoting CsvField would use.
 */
#include "report/census_csv.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "base/utf8_text.h"
#include "report/count_cell.h"
#include "report/text_report.h"

namespace quorbix {

namespace {

constexpr int kHighestCsvSector = 255;

bool NeedsQuotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// A whole number in plain decimal digits: a minus sign only where allowed, no leading zeros, no
// "-0", nothing else; within `lowest` to `highest`.
bool ParsePlainInteger(std::string_view text, long long lowest, long long highest,
                       long long& value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  // Ten digits are enough for 4294967295, the highest limit used here, and always fit a long long.
  if (digits.empty() || digits.size() > 10) return false;
  // Refuses "007" and "-0" but lets a lone "0" through.
  if (digits[0] == '0' && (digits.size() > 1 || negative)) return false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // `value` may already hold an out-of-range number when this returns false, so callers use it
  // only on success.
  return result.ec == std::errc() && value >= lowest && value <= highest;
}

// Takes the unquoted field at the front of `rest`, up to the next comma, and the comma.
bool TakePlainField(std::string_view& rest, std::string_view& field) {
  const std::size_t comma = rest.find(',');
  // A field must be followed by a comma, so the last field of a row cannot be taken this way.
  if (comma == std::string_view::npos) return false;
  field = rest.substr(0, comma);
  rest.remove_prefix(comma + 1);
  return true;
}

// Takes the name field at the front of `rest` and the comma after it: a quoted field with its
// quotes doubled, or a plain one without quotes.
bool TakeNameField(std::string_view& rest, std::string& name, std::string& problem) {
  name.clear();
  if (rest.empty() || rest[0] != '"') {
    std::string_view plain;
    if (!TakePlainField(rest, plain)) {
      problem = Text850("faltan campos: la fila no tiene seis");
      return false;
    }
    if (plain.find('"') != std::string_view::npos) {
      problem = Text850("el nombre tiene comillas sin encerrarlo entre comillas");
      return false;
    }
    name = plain;
    return true;
  }
  std::size_t i = 1;
  for (;;) {
    const std::size_t quote = rest.find('"', i);
    if (quote == std::string_view::npos) {
      problem = Text850("el nombre abre comillas que no cierra");
      return false;
    }
    name.append(rest.substr(i, quote - i));
    // A doubled quote stands for one quote within the name: from "a""b",5 the name becomes a"b and
    // `rest` is left as 5.
    if (quote + 1 < rest.size() && rest[quote + 1] == '"') {
      name.push_back('"');
      i = quote + 2;
      continue;
    }
    // The closing quote must be followed directly by a comma, because more fields come after the
    // name.
    if (quote + 1 >= rest.size() || rest[quote + 1] != ',') {
      problem = std::string(Text850("el nombre sigue tras cerrar sus comillas o faltan campos"));
      return false;
    }
    rest.remove_prefix(quote + 2);
    return true;
  }
}

bool Fail(std::string& problem, std::string_view what) {
  problem = what;
  return false;
}

}  // namespace

std::string CsvField(std::string_view text) {
  // Text without commas, quotes or line breaks stays bare; otherwise it is enclosed and its quotes
  // doubled, so a"b becomes "a""b".
  if (!NeedsQuotes(text)) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

// Unquotes each field and writes it again through CsvField, so "a",b comes back as a,b. Returns
// nothing for an unclosed quote, text after a closing quote, or a quote inside a bare field.
std::optional<std::string> InOwnCsvForm(std::string_view line) {
  std::string own;
  std::string field;
  std::size_t i = 0;
  for (;;) {
    field.clear();
    if (i < line.size() && line[i] == '"') {
      for (++i;; ++i) {
        if (i == line.size()) return std::nullopt;
        if (line[i] != '"') {
          field.push_back(line[i]);
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          field.push_back('"');
          ++i;
        } else {
          break;
        }
      }
      ++i;  // the closing quote
      if (i < line.size() && line[i] != ',') return std::nullopt;
    } else {
      // Without a further comma, find gives npos, and the minimum makes the field run to the end
      // of the line.
      const std::size_t comma = std::min(line.find(',', i), line.size());
      field = line.substr(i, comma - i);
      if (field.find('"') != std::string::npos) return std::nullopt;
      i = comma;
    }
    own += CsvField(field);
    // The end is tested after a field and before its comma, so "a," has a second, empty field and
    // comes back unchanged.
    if (i == line.size()) return own;
    own.push_back(',');
    ++i;  // the comma
  }
}

std::vector<std::string> BuildCensusCsvRows(const ReportInput& input) {
  // Race numbers start at 1, so element 0 stays unused. Each name is converted and quoted once
  // here rather than once per sector.
  std::string names[kRaceCount + 1];
  for (int race = 1; race <= kRaceCount; ++race) {
    if (IsRacePresent(input, race))
      names[race] = CsvField(Cp850ToUtf8(RaceHeading(input, race), false));
  }
  const std::string turn = NumberText(input.census.turn) + ",";
  std::vector<std::string> rows;
  // Rows are ordered by sector, then by race; a present race gets a row in each sector, whatever
  // its count.
  for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
    const std::string sectorField = NumberText(sector) + ",";
    for (int race = 1; race <= kRaceCount; ++race) {
      if (!IsRacePresent(input, race)) continue;
      const float count = input.census.counts[sector][race];
      std::string row = turn;
      row += sectorField;
      row += NumberText(race);
      row += ',';
      row += names[race];
      row += ',';
      row += CountDigits(count);
      row += CompletesSector(count, input.settings.planetsToComplete) ? ",1" : ",0";
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

void WriteCensusCsv(const std::vector<std::string>& rows, ReportFileWriter& file) {
  file.WriteLine(kCensusCsvHeader);
  for (const std::string& row : rows) file.WriteLine(row);
}

namespace {

// Takes the plain decimal number at `at`, up to the comma after it (or the end when `last`),
// without leading zeros, within 0 to `highest`; false for anything else.
[[gnu::always_inline]] inline bool TakeUsualNumber(const char*& at, const char* end,
                                                   std::uint64_t highest, bool last,
                                                   std::uint64_t& value) {
  const char* const start = at;
  // Stopping after ten digits keeps the sum far from overflow. An eleventh digit is then found
  // where the comma should be, and the number is refused.
  const char* const limit = end - at > 10 ? at + 10 : end;
  value = 0;
  // The cast makes characters below '0' wrap round to large values, so one comparison checks both
  // ends: a comma gives 44 - 48, which becomes 252.
  while (at != limit && static_cast<unsigned char>(*at - '0') < 10) {
    value = value * 10 + static_cast<std::uint64_t>(*at - '0');
    ++at;
  }
  if (at == start || (*start == '0' && at - start > 1) || value > highest) return false;
  if (last) return at == end;
  if (at == end || *at != ',') return false;
  ++at;
  return true;
}

}  // namespace

// False means only "not the usual form", not a bad row: a negative turn or a quoted name is left
// to the full parser. `row.name` may have changed by then.
bool ParseUsualCensusCsvRow(std::string_view line, CensusCsvRow& row) {
  const char* at = line.data();
  const char* const end = at + line.size();
  std::uint64_t turn, sector, race, planets;
  if (!TakeUsualNumber(at, end, 32767, false, turn) ||
      !TakeUsualNumber(at, end, kHighestCsvSector, false, sector) || sector == 0 ||
      !TakeUsualNumber(at, end, kRaceCount, false, race) || race == 0)
    return false;
  const char* const name = at;
  bool beyondAscii = false;
  while (at != end && *at != ',') {
    const auto c = static_cast<unsigned char>(*at);
    if (c == '"' || c < 0x20) return false;
    beyondAscii = beyondAscii || c >= 0x80;
    ++at;
  }
  if (at == end) return false;
  // Pure ASCII is always well-formed UTF-8, so only names with higher bytes pay for the check.
  if (beyondAscii && !IsWellFormedUtf8(std::string_view(name, static_cast<std::size_t>(at - name))))
    return false;
  row.name.assign(name, at);
  ++at;
  if (!TakeUsualNumber(at, end, 4294967295ULL, false, planets)) return false;
  // Exactly one character may remain, which also refuses a seventh field.
  if (end - at != 1 || (*at != '0' && *at != '1')) return false;
  row.turn = static_cast<std::int16_t>(turn);
  row.sector = static_cast<int>(sector);
  row.race = static_cast<int>(race);
  row.planets = static_cast<std::uint32_t>(planets);
  row.completed = *at == '1';
  return true;
}

bool ParseCensusCsvRow(std::string_view line, CensusCsvRow& row, std::string& problem) {
  // On this path `problem` is left untouched, so it has meaning only after a false return.
  if (ParseUsualCensusCsvRow(line, row)) return true;
  return ParseCensusCsvRowByTheRule(line, row, problem);
}

bool ParseCensusCsvRowByTheRule(std::string_view line, CensusCsvRow& row, std::string& problem) {
  std::string_view rest = line;
  std::string_view turn, sector, race, planets;
  // The first three fields are split off before any is checked, so a row too short for them is
  // reported as such and not as a bad number.
  if (!TakePlainField(rest, turn) || !TakePlainField(rest, sector) || !TakePlainField(rest, race)) {
    return Fail(problem, Text850("faltan campos: la fila no tiene seis"));
  }
  long long value = 0;
  if (!ParsePlainInteger(turn, -32768, 32767, value)) {
    return Fail(problem, Text850("el turno no es un número entero de -32768 a 32767"));
  }
  // Fields are stored as they pass, so a row refused later is left partly filled.
  row.turn = static_cast<std::int16_t>(value);
  if (!ParsePlainInteger(sector, 1, kHighestCsvSector, value)) {
    return Fail(problem, Text850("el sector no es un número de 1 a 255"));
  }
  row.sector = static_cast<int>(value);
  if (!ParsePlainInteger(race, 1, kRaceCount, value)) {
    return Fail(problem, Text850("la raza no es un número de 1 a 11"));
  }
  row.race = static_cast<int>(value);
  if (!TakeNameField(rest, row.name, problem)) return false;
  // The check runs on the name after its quotes are removed, as it will be kept.
  if (!IsWellFormedUtf8(row.name)) return Fail(problem, Text850("el nombre no es texto UTF-8"));
  if (!TakePlainField(rest, planets))
    return Fail(problem, Text850("faltan campos: la fila no tiene seis"));
  if (!ParsePlainInteger(planets, 0, 4294967295LL, value)) {
    return Fail(problem, Text850("planetas no es un número entero de 0 a 4294967295"));
  }
  row.planets = static_cast<std::uint32_t>(value);
  // By now `rest` should hold the last field alone: "12,3,1,Sol,5,1" leaves "1". A comma here
  // means extra fields, and testing it first gives that message instead of the one about 0 and 1.
  if (rest.find(',') != std::string_view::npos) {
    return Fail(problem, Text850("sobran campos: la fila tiene más de seis"));
  }
  if (rest != "0" && rest != "1") return Fail(problem, Text850("completado no es 0 ni 1"));
  row.completed = rest == "1";
  return true;
}

}  // namespace quorbix

#include "report/text_report.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "base/product.h"
#include "base/text_helpers.h"
#include "report/count_cell.h"

namespace quorbix {

namespace {

constexpr std::string_view kHeadingStart = "= Sector  ";
constexpr std::string_view kTotalsStart = "= Total   ";
constexpr std::size_t kGameNameWidth = 29;  // "= " and the game name, cut or padded

std::string RaceName(const ReportInput& input, int race) {
  return TrimSpaces(input.settings.raceNames[race]);
}

// The races with a column, in order, and the width of each column's name: taken once per table.
struct RaceColumns {
  int count = 0;
  std::array<int, kRaceCount> races{};
  std::array<int, kRaceCount> widths{};
};

RaceColumns PresentRaceColumns(const ReportInput& input) {
  RaceColumns columns;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(input, race)) continue;
    const auto column = static_cast<std::size_t>(columns.count++);
    columns.races[column] = race;
    columns.widths[column] = static_cast<int>(RaceName(input, race).size());
  }
  return columns;
}

// Pads with blanks or cuts to `width`, then closes the line with `end`.
void Frame(std::string& line, std::size_t width, std::string_view end) {
  line.resize(width, ' ');
  line += end;
}

std::string TitleLine(const ReportInput& input) {
  std::string title = FixedField("= " + input.settings.gameName, kGameNameWidth);
  title += kProductLabel;
  const std::string turn = std::string(Text850("Turno: ")) + NumberText(input.census.turn) + " =";
  return FixedField(title, kTableLineWidth).substr(0, kTableLineWidth - turn.size()) + turn;
}

std::string HeadingLine(const ReportInput& input) {
  std::string heading(kHeadingStart);
  for (int race = 1; race <= kRaceCount; ++race) {
    if (IsRacePresent(input, race)) heading += " " + RaceHeading(input, race) + " ";
  }
  Frame(heading, kTableLineWidth - 1, "=");
  return heading;
}

// A row of counts: `start`, one cell per present race, framed to `width` and `end`.
template <typename CountOf>
void CountsLine(std::string& line, std::string_view start, const ReportInput& input,
                const RaceColumns& columns, CountCellKind kind, CountOf countOf, std::size_t width,
                std::string_view end) {
  line.assign(start);
  for (int column = 0; column < columns.count; ++column) {
    const auto index = static_cast<std::size_t>(column);
    AppendCountCell(line, countOf(columns.races[index]), columns.widths[index], kind,
                    input.settings.planetsToComplete);
  }
  Frame(line, width, end);
}

void SectorLine(std::string& line, const ReportInput& input, const RaceColumns& columns,
                int sector) {
  // "=", the number right-aligned in the five places after it (with two blanks before it at
  // least), then four blanks.
  const std::string number = NumberText(sector);
  std::string start = "=";
  start.append(number.size() < 3 ? 5 - number.size() : 2, ' ');
  start += number;
  start += "    ";
  CountsLine(
      line, start, input, columns, CountCellKind::kSector,
      [&](int race) { return input.census.counts[sector][race]; }, kTableLineWidth - 1, "=");
}

void TotalsLine(std::string& line, const ReportInput& input, const RaceColumns& columns) {
  CountsLine(
      line, kTotalsStart, input, columns, CountCellKind::kTotal,
      [&](int race) { return RaceTotal(input, race); }, kTableLineWidth - 2, " =");
}

}  // namespace

std::vector<int> CutRaceColumns(const ReportInput& input) {
  // A column is its name with a blank each side; only blanks may be lost.
  std::vector<int> cut;
  std::size_t start = kHeadingStart.size();
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(input, race)) continue;
    const std::size_t width = RaceHeading(input, race).size();
    const std::size_t reach = std::max(1 + width, CountCellReach(static_cast<int>(width)));
    if (start + reach > kTableLineWidth - 1) cut.push_back(race);
    start += width + 2;
  }
  return cut;
}

void WarnOfCutColumns(RunContext& context, const ReportInput& input) {
  for (const int race : CutRaceColumns(input)) {
    context.Warn(FormatText(
        Text850("la columna de {1} no cabe en los {2} caracteres del informe "
                "de texto: da nombres más cortos con RAZAn= en QUORBIX.INI, o "
                "usa /HTML o /WEB, que muestran todas las razas"),
        {RaceHeading(input, race), NumberText(static_cast<long long>(kTableLineWidth))}));
  }
}

std::string RaceHeading(const ReportInput& input, int race) {
  return UnderscoresToSpaces(RaceName(input, race));
}

bool IsRacePresent(const ReportInput& input, int race) { return !input.census.missingRaces[race]; }

void WriteTableLine(Console& console, std::string& buffer, std::string_view line) {
  buffer.assign(1, ' ');
  buffer += line;
  console.WriteLine(buffer);
}

void RequireRowsWithinCounts(const ReportInput& input) {
  if (input.sectors.highestSector <= kMaxCountedSector) return;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(input, race)) continue;
    throw LimitExceeded(
        FormatText(Text850("el informe tendría filas hasta el sector {1} (máximo "
                           "{2} con alguna raza presente)"),
                   {NumberText(input.sectors.highestSector), NumberText(kMaxCountedSector)}));
  }
}

float RaceTotal(const ReportInput& input, int race) {
  float total = 0;
  for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
    total += input.census.counts[sector][race];
  }
  return total;
}

void EmitCensusTable(const ReportInput& input, const std::function<void(std::string_view)>& emit) {
  RequireRowsWithinCounts(input);
  const std::string rule(kTableLineWidth, '=');
  const std::string heading = HeadingLine(input);
  const std::string headingRule(heading.size(), '=');

  const RaceColumns columns = PresentRaceColumns(input);

  emit(rule);
  emit(TitleLine(input));
  emit(rule);
  emit(heading);
  emit(headingRule);
  std::string line;
  for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
    SectorLine(line, input, columns, sector);
    emit(line);
  }
  emit(headingRule);
  TotalsLine(line, input, columns);
  emit(line);
  emit(headingRule);
  for (int i = 1; i <= input.comments.commentCount; ++i) {
    emit(TrimmedView(input.comments.lines[i]));
  }
}

std::vector<std::string> BuildCensusTable(const ReportInput& input) {
  std::vector<std::string> lines;
  EmitCensusTable(input, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

void ShowCensusTable(const ReportInput& input, Console& console) {
  console.SetForeground(kLightGrey);
  std::string consoleLine;
  EmitCensusTable(input,
                  [&](std::string_view line) { WriteTableLine(console, consoleLine, line); });
}

void WriteTextReport(const ReportInput& input, ReportFileWriter& report, Console& console) {
  console.SetForeground(kLightGrey);
  std::string consoleLine;
  EmitCensusTable(input, [&](std::string_view line) {
    report.WriteLine(line);
    WriteTableLine(console, consoleLine, line);
  });
}

}  // namespace quorbix

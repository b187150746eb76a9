#include "report/text_report.h"

#include <memory>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/product.h"
#include "base/text_helpers.h"
#include "report/count_cell.h"

namespace quorbix {

namespace {

constexpr std::string_view kHeadingStart = "= Sector  ";
constexpr std::string_view kTotalsStart = "= Total   ";
constexpr std::size_t kGameNameWidth = 29;  // "= " and the game name, cut or padded

std::string RaceName(const RunState& state, int race) { return TrimSpaces(state.raceNames[race]); }

int RaceWidth(const RunState& state, int race) {
  return static_cast<int>(RaceName(state, race).size());
}

// Pads with blanks or cuts to `width`, then closes the line with `end`.
std::string Framed(const std::string& text, std::size_t width, std::string_view end) {
  return FixedField(text, width) + std::string(end);
}

std::string TitleLine(const RunState& state) {
  std::string title = FixedField("= " + state.settings.gameName, kGameNameWidth);
  title += kProductLabel;
  const std::string turn = "Turno: " + NumberText(state.turnNumber) + " =";
  return FixedField(title, kTableLineWidth).substr(0, kTableLineWidth - turn.size()) + turn;
}

std::string HeadingLine(const RunState& state) {
  std::string heading(kHeadingStart);
  for (int race = 1; race <= kRaceCount; ++race) {
    if (IsRacePresent(state, race))
      heading += " " + UnderscoresToSpaces(RaceName(state, race)) + " ";
  }
  return Framed(heading, kTableLineWidth - 1, "=");
}

std::string SectorLine(const RunState& state, int sector) {
  const std::string number = NumberText(sector);
  std::string line =
      "=  " + std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "    ";
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(state, race)) continue;
    line += FormatCountCell(state.planetCounts[sector][race], RaceWidth(state, race),
                            CountCellKind::kSector, state.settings.planetsToComplete);
  }
  return Framed(line, kTableLineWidth - 1, "=");
}

std::string TotalsLine(const RunState& state) {
  std::string line(kTotalsStart);
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(state, race)) continue;
    line += FormatCountCell(RaceTotal(state, race), RaceWidth(state, race), CountCellKind::kTotal,
                            state.settings.planetsToComplete);
  }
  return Framed(line, kTableLineWidth - 2, " =");
}

}  // namespace

bool IsRacePresent(const RunState& state, int race) { return !state.missingRaces[race]; }

void RequireRowsWithinCounts(const RunState& state) {
  if (state.sectors.highestSector <= kMaxCountedSector) return;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(state, race)) continue;
    throw LimitExceeded(Cp850("el informe tendría filas hasta el sector ").str() +
                        NumberText(state.sectors.highestSector) + Cp850(" (máximo ").str() +
                        NumberText(kMaxCountedSector) + Cp850(" con alguna raza presente)").str());
  }
}

float RaceTotal(const RunState& state, int race) {
  float total = 0;
  for (int sector = 1; sector <= state.sectors.highestSector; ++sector) {
    total += state.planetCounts[sector][race];
  }
  return total;
}

std::vector<std::string> BuildCensusTable(const RunState& state) {
  RequireRowsWithinCounts(state);
  const std::string rule(kTableLineWidth, '=');
  const std::string heading = HeadingLine(state);
  const std::string headingRule(heading.size(), '=');

  std::vector<std::string> lines = {rule, TitleLine(state), rule, heading, headingRule};
  for (int sector = 1; sector <= state.sectors.highestSector; ++sector) {
    lines.push_back(SectorLine(state, sector));
  }
  lines.push_back(headingRule);
  lines.push_back(TotalsLine(state));
  lines.push_back(headingRule);
  for (int i = 1; i <= state.comments.commentCount; ++i) {
    lines.push_back(TrimSpaces(state.comments.lines[i]));
  }
  return lines;
}

void WriteTextReport(RunState& state) {
  Console& console = state.console;
  console.SetForeground(kWhite);
  console.WriteLine(" Generando informe...");
  // The new report replaces the old one only once it is complete.
  const std::unique_ptr<ReportFileWriter> report =
      state.fileSystem.CreateReportFile(TrimTrailingSpaces(state.settings.reportPath));
  console.SetForeground(kLightGrey);
  for (const std::string& line : BuildCensusTable(state)) {
    report->WriteLine(line);
    console.WriteLine(" " + line);
  }
  report->Commit();
}

}  // namespace quorbix

#include "report/text_report.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "base/product.h"
#include "base/text_helpers.h"
#include "report/count_cell.h"
#include "report/whole_count_texts.h"

namespace quorbix {

namespace {

// Ten characters, as many as kTotalsStart and the start of a sector row up to 999, so the first
// column begins at the same offset in each. CutRaceColumns counts from this length too.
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

// Columns are counted from 0 and races from 1: with races 2 and 5 present, races[0] is 2, races[1]
// is 5 and count is 2.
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
  // A short line gains blanks and a long one loses its tail, so `end` stands at offset `width` in
  // both cases.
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

// The cells of one column: a usual count's cell is laid once and copied from then on, as the
// largest game's table has 2,800 cells of a few different counts; any other is laid each time.
class ColumnCells {
 public:
  ColumnCells(int width, int planetsToComplete) : width_(width), goal_(planetsToComplete) {}

  // The cell of `count`, valid until the next call.
  std::string_view Of(float count) {
    if (const std::optional<int> kept = WholeCountTexts::Kept(count)) {
      return kept_.Of(*kept, [&](std::string& text, int whole) {
        AppendCountCell(text, static_cast<float>(whole), width_, CountCellKind::kSector, goal_);
      });
    }
    other_.clear();
    AppendCountCell(other_, count, width_, CountCellKind::kSector, goal_);
    return other_;
  }

 private:
  int width_;
  int goal_;
  WholeCountTexts kept_;
  std::string other_;  // the last cell of a count not kept
};

// A line of counts as the console shows it, a blank before it, put together in place: what
// would go past the line's width is dropped, as the frame would cut it.
class CountsLine {
 public:
  void Start(std::string_view text) {
    size_ = 0;
    Put(" ");
    Put(text);
  }
  void Put(std::string_view text) {
    const std::size_t kept = std::min(text.size(), chars_.size() - size_);
    if (kept != 0) std::memcpy(chars_.data() + size_, text.data(), kept);
    size_ += kept;
  }
  void PutBlanks(std::size_t count) {
    const std::size_t kept = std::min(count, chars_.size() - size_);
    std::memset(chars_.data() + size_, ' ', kept);
    size_ += kept;
  }
  // Pads with blanks or cuts to `width` after the console's blank, then closes with `end`.
  std::string_view Framed(std::size_t width, std::string_view end) {
    if (size_ > width + 1) size_ = width + 1;
    PutBlanks(width + 1 - size_);
    Put(end);
    return View();
  }
  std::string_view View() const { return std::string_view(chars_.data(), size_); }

 private:
  std::array<char, kTableLineWidth + 1> chars_;
  std::size_t size_ = 0;
};

// The lines of the table, each built in one buffer after the blank the console shows before it,
// and handed to `emit` with that blank: the report takes the line without it.
template <typename Emit>
void ForEachTableLine(const ReportInput& input, Emit&& emit) {
  RequireRowsWithinCounts(input);
  std::string line;
  const auto put = [&](std::string_view text) {
    line.assign(1, ' ');
    line += text;
    emit(std::string_view(line));
  };
  const std::string rule(kTableLineWidth, '=');
  const std::string heading = HeadingLine(input);
  const std::string headingRule(heading.size(), '=');
  const RaceColumns columns = PresentRaceColumns(input);

  put(rule);
  put(TitleLine(input));
  put(rule);
  put(heading);
  put(headingRule);
  std::vector<ColumnCells> cells;
  cells.reserve(static_cast<std::size_t>(columns.count));
  for (int column = 0; column < columns.count; ++column)
    cells.emplace_back(columns.widths[static_cast<std::size_t>(column)],
                       input.settings.planetsToComplete);
  CountsLine counts;
  for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
    // "=", the number right-aligned in the five places after it (with two blanks before it at
    // least), then four blanks.
    std::array<char, 16> digits;
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), sector).ptr;
    const auto size = static_cast<std::size_t>(end - digits.data());
    counts.Start("=");
    counts.PutBlanks(size < 3 ? 5 - size : 2);
    counts.Put(std::string_view(digits.data(), size));
    counts.PutBlanks(4);
    for (int column = 0; column < columns.count; ++column) {
      const auto index = static_cast<std::size_t>(column);
      counts.Put(cells[index].Of(input.census.counts[sector][columns.races[index]]));
    }
    emit(counts.Framed(kTableLineWidth - 1, "="));
  }
  put(headingRule);
  counts.Start(kTotalsStart);
  std::string total;
  for (int column = 0; column < columns.count; ++column) {
    const auto index = static_cast<std::size_t>(column);
    total.clear();
    AppendCountCell(total, RaceTotal(input, columns.races[index]), columns.widths[index],
                    CountCellKind::kTotal, input.settings.planetsToComplete);
    counts.Put(total);
  }
  emit(counts.Framed(kTableLineWidth - 2, " ="));
  put(headingRule);
  for (int i = 1; i <= input.comments.commentCount; ++i) put(TrimmedView(input.comments.lines[i]));
}

}  // namespace

std::vector<int> CutRaceColumns(const ReportInput& input) {
  // A column is its name with a blank each side; only blanks may be lost.
  std::vector<int> cut;
  std::size_t start = kHeadingStart.size();
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(input, race)) continue;
    const std::size_t width = RaceHeading(input, race).size();
    // The name needs its leading blank and its letters, the count what CountCellReach gives; the
    // larger decides. After a first name of 56 letters the second column starts at 10 + 58 = 68:
    // seven letters end at 76 and fit, eight reach 77 and are cut.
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

// Starts at sector 1, so counts[0] stays out of the sum. The caller must have checked the highest
// sector against the counts first, as EmitCensusTable does.
float RaceTotal(const ReportInput& input, int race) {
  float total = 0;
  for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
    total += input.census.counts[sector][race];
  }
  return total;
}

void EmitCensusTable(const ReportInput& input, const std::function<void(std::string_view)>& emit) {
  ForEachTableLine(input, [&](std::string_view line) { emit(line.substr(1)); });
}

std::vector<std::string> BuildCensusTable(const ReportInput& input) {
  std::vector<std::string> lines;
  EmitCensusTable(input, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

void ShowCensusTable(const ReportInput& input, Console& console) {
  console.SetForeground(kLightGrey);
  ForEachTableLine(input, [&](std::string_view line) { console.WriteLine(line); });
}

void WriteTextReport(const ReportInput& input, ReportFileWriter& report, Console& console) {
  console.SetForeground(kLightGrey);
  ForEachTableLine(input, [&](std::string_view line) {
    report.WriteLine(line.substr(1));
    console.WriteLine(line);
  });
}

}  // namespace quorbix

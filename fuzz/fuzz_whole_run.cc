// The whole program in process, on an in-memory game directory C:\G\ made from one input: the
// command tail, QUORBIX.INI, the star map, then planet, turn and result files (fuzz_support.h). Old
// reports RESULT.TXT and RESULT.HTM lie in the game directory, with a history HISTORIA.CSV,
// and C:\OUT\ exists for others. GEN15.DAT, which no run reads as a turn file, can be fed to a
// run as a history (/HIST=GEN15.DAT).
//
// The guarantee checked: the run ends with status 0 and a complete report, or with exactly one
// error block, last on the console, and its status; no file but the report, the census CSV,
// the history and the star-map picture ever changes. A CSV written parses back to the census;
// a history written holds the census rows of this turn and every row of other turns it held
// before, in order; a picture written is well-formed XML.
#include <algorithm>
#include <iterator>
#include <set>
#include <tuple>

#include "base/cp850.h"
#include "base/text_helpers.h"
#include "base/utf8_text.h"
#include "driver/command_line.h"
#include "driver/run_sequence.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "report/census_csv.h"
#include "report/count_cell.h"
#include "report/text_report.h"
#include "state/error_blocks.h"
#include "testing/recording_console.h"
#include "testing/recording_diagnostics.h"
#include "testing/run_data.h"
#include "testing/xml_document.h"

namespace quorbix::fuzz {

namespace {

constexpr std::size_t kMaxParts = 3 + 32;
constexpr std::string_view kOldReport = "OLD REPORT\r\n";
constexpr std::string_view kOldHistory =
    "turno,sector,raza,nombre,planetas,completado\r\n"
    "-1,1,1,Fed,3,0\r\n0,1,1,Fed,1,0\r\n0,2,3,\"a,\"\"b\",0,0\r\n7,255,11,Col,500,1\r\n";
const std::string kSeparator(68, '-');
const std::string kClosingRule = " " + std::string(77, '-') + "  \n";

std::vector<std::string> Lines(const std::string& text, std::string_view ending) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(ending, from)) != std::string::npos;
       from = at + ending.size()) {
    lines.push_back(text.substr(from, at - from));
  }
  Require(from == text.size(), "text does not end with a line ending");
  return lines;
}

std::string Header(int status) {
  std::string digits = std::to_string(status);
  return "Error " + std::string(3 - digits.size(), '0') + digits;
}

// The console ends with the block of `status`, and no other error header stands on it. The
// offending line that error 5 quotes is the file's text and may read like anything.
void RequireOneErrorBlock(const std::vector<std::string>& lines, int status) {
  const std::size_t messageLines = status == ExitStatus(ErrorCode::kMissingSection) ? 2 : 1;
  // Error 5 quotes the offending line, error 6 names the report, errors 7 and 8 the result file
  // or the history, error 9 the warning.
  const std::size_t quoted = status == ExitStatus(ErrorCode::kIncompleteRectangleLine) ||
                                     status == ExitStatus(ErrorCode::kReportReplacesGameFile) ||
                                     status == ExitStatus(ErrorCode::kDamagedResultFile) ||
                                     status == ExitStatus(ErrorCode::kDamagedHistory) ||
                                     status == ExitStatus(ErrorCode::kWarningInStrictMode)
                                 ? 1
                                 : 0;
  const std::size_t blockSize = 3 + messageLines + quoted;
  Require(lines.size() >= blockSize, "console shorter than an error block");
  const auto block = lines.end() - static_cast<std::ptrdiff_t>(blockSize);
  // The block begins where the cursor stands: after a phase's unfinished progress line.
  const bool opened =
      block[0].size() >= kSeparator.size() &&
      block[0].compare(block[0].size() - kSeparator.size(), kSeparator.size(), kSeparator) == 0;
  Require(opened && lines.back() == kSeparator, "error block without its separators");
  Require(block[1] == Header(status), "last block is not that of error " + std::to_string(status));
  std::size_t headers = 0;
  for (auto line = lines.begin(); line != lines.end(); ++line) {
    const bool isQuoted = quoted != 0 && line == lines.end() - 2;
    if (!isQuoted && line->rfind("Error 0", 0) == 0) ++headers;
  }
  Require(headers == 1, std::to_string(headers) + " error headers");
}

void RequireCompleteReport(const testing::RunData& state, const std::string& report) {
  Require(!report.empty() && report != kOldReport, "the report was not written");
  const std::vector<std::string> lines = Lines(report, "\r\n");
  if (state.settings.reportFormat == ReportFormat::kHtml) {
    Require(lines.front() == "<html>" && lines.back() == "</body>", "HTML report incomplete");
    return;
  }
  const std::size_t expected = 8 + static_cast<std::size_t>(state.sectors.highestSector) +
                               static_cast<std::size_t>(state.comments.commentCount);
  Require(lines.size() == expected, "text report has " + std::to_string(lines.size()) +
                                        " lines, expected " + std::to_string(expected));
  Require(lines[0] == std::string(77, '='), "text report does not begin with its rule");
  const std::size_t sectorLines = static_cast<std::size_t>(state.sectors.highestSector);
  Require(lines[5 + sectorLines] == std::string(77, '=') &&
              lines[7 + sectorLines] == std::string(77, '='),
          "text report table incomplete");
}

// The data rows of a CSV file this program wrote, read strictly.
std::vector<CensusCsvRow> ReadCsv(const std::string& text, std::vector<std::string>* lines) {
  std::vector<std::string> all = Lines(text, "\r\n");
  Require(!all.empty() && all.front() == kCensusCsvHeader, "CSV without its header");
  std::vector<CensusCsvRow> rows(all.size() - 1);
  std::string problem;
  for (std::size_t i = 1; i < all.size(); ++i) {
    Require(ParseCensusCsvRow(all[i], rows[i - 1], problem), "CSV row does not parse: " + problem);
  }
  if (lines != nullptr) *lines = std::vector<std::string>(all.begin() + 1, all.end());
  return rows;
}

void RequireCensusRows(const testing::RunData& state, const std::vector<CensusCsvRow>& rows) {
  std::size_t at = 0;
  for (int sector = 1; sector <= state.sectors.highestSector; ++sector) {
    for (int race = 1; race <= kRaceCount; ++race) {
      if (!IsRacePresent(state.Input(), race)) continue;
      Require(at < rows.size(), "census rows missing");
      const CensusCsvRow& row = rows[at++];
      const float count = state.census.counts[sector][race];
      Require(row.turn == state.census.turn && row.sector == sector && row.race == race,
              "census row out of place");
      Require(row.name == Cp850ToUtf8(RaceHeading(state.Input(), race), false),
              "census row names another race");
      Require(static_cast<double>(row.planets) == count, "census row with another count");
      Require(row.completed == CompletesSector(count, state.settings.planetsToComplete),
              "census row with another completion");
    }
  }
  Require(at == rows.size(), "census rows too many");
}

// The history holds this turn's census and the rows of other turns it held, in order, once.
void RequireHistory(const testing::RunData& state, const std::string& before,
                    const std::string& after) {
  std::vector<std::string> lines;
  const std::vector<CensusCsvRow> rows = ReadCsv(after, &lines);
  std::vector<CensusCsvRow> thisTurn;
  std::multiset<std::string> kept;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      const CensusCsvRow& a = rows[i - 1];
      const CensusCsvRow& b = rows[i];
      Require(std::tie(a.turn, a.sector, a.race) < std::tie(b.turn, b.sector, b.race),
              "history rows out of order or twice");
    }
    if (rows[i].turn == state.census.turn) {
      thisTurn.push_back(rows[i]);
    } else {
      kept.insert(lines[i]);
    }
  }
  RequireCensusRows(state, thisTurn);
  std::multiset<std::string> earlier;
  if (!before.empty()) {
    std::vector<std::string> oldLines;
    const std::vector<CensusCsvRow> oldRows = ReadCsv(before, &oldLines);
    for (std::size_t i = 0; i < oldRows.size(); ++i) {
      if (oldRows[i].turn != state.census.turn) earlier.insert(oldLines[i]);
    }
  }
  Require(kept == earlier, "the history lost or changed rows of other turns");
}

void RequireWellFormedPicture(const std::string& picture) {
  try {
    testing::ParseXml(picture);
  } catch (const testing::XmlError& error) {
    throw GuaranteeBroken(std::string("the picture is not well-formed XML: ") + error.what());
  }
}

// The page, past its doctype, is well-formed XML whatever QUORBIX.INI holds: every text in it is
// escaped.
void RequireWellFormedPage(const std::string& page) {
  constexpr std::string_view kDoctype = "<!DOCTYPE html>\r\n";
  Require(page.rfind(kDoctype, 0) == 0, "the page does not start with its doctype");
  try {
    testing::ParseXml(std::string_view(page).substr(kDoctype.size()));
  } catch (const testing::XmlError& error) {
    throw GuaranteeBroken(std::string("the page is not well-formed XML: ") + error.what());
  }
}

}  // namespace

void CheckWholeRun(std::string_view input) {
  const std::vector<std::string> parts = SplitParts(input, kMaxParts);
  RecordingConsole console;
  MemoryFileSystem fs;
  const std::string directory(kGameDirectory);
  if (parts.size() > 1) fs.AddFile(directory + "QUORBIX.INI", parts[1]);
  if (parts.size() > 2) fs.AddFile(directory + "XYPLAN.DAT", parts[2]);
  fs.AddFile(directory + "RESULT.TXT", std::string(kOldReport));
  fs.AddFile(directory + "RESULT.HTM", std::string(kOldReport));
  fs.AddFile(directory + "HISTORIA.CSV", std::string(kOldHistory));
  fs.AddDirectory("C:\\OUT");
  AddRaceFiles(fs, parts, 3);
  RecordingDiagnostics diagnostics;
  RunContext context(fs, diagnostics);
  const auto before = Snapshot(fs);

  testing::RunData state;
  OutputPlan plan;
  const int status = RunProgram(console, context, parts[0],
                                [&](const OutputPlan& planned, const ReportInput& input) {
                                  plan = planned;
                                  state.settings = input.settings;
                                  state.sectors = input.sectors;
                                  state.comments = input.comments;
                                  state.starMap = input.starMap;
                                  state.census = input.census;
                                });
  RequireNamedCause(context, status);
  Require(context.unexpectedFailure != UnexpectedFailure::kLimit || !diagnostics.lines.empty(),
          "a limit without its diagnostic");

  const std::vector<int> allowed = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 99};
  Require(std::find(allowed.begin(), allowed.end(), status) != allowed.end(),
          "status " + std::to_string(status));
  const std::vector<std::string> lines = Lines(console.Text(), "\n");
  auto after = Snapshot(fs);

  const std::string tail = ReadCommandTail(parts[0]);
  // The help screens and the version, in any letter case (the new words with blanks after
  // them), show themselves and touch nothing.
  const std::string words = TrimTrailingSpaces(tail);
  if (tail.empty() || tail == "/H" || tail == "/?" || words == "--HELP" || words == "-H" ||
      words == "--VERSION") {
    Require(status == 0 && after == before, "the help screen did more than show itself");
    return;
  }
  // --init adds one QUORBIX.INI where none was, and changes nothing else.
  if (words == "--INIT" || words.starts_with("--INIT ")) {
    if (status != 0) {
      Require(after == before, "a file changed in an --init that failed");
      RequireOneErrorBlock(lines, status);
      return;
    }
    std::size_t added = 0;
    for (const auto& [key, contents] : after) {
      if (before.count(key) != 0) {
        Require(before.at(key) == contents, "--init changed " + key);
      } else {
        Require(FileNamePart(key) == "QUORBIX.INI", "--init wrote " + key);
        ++added;
      }
    }
    Require(added == 1 && after.size() == before.size() + 1, "--init wrote no QUORBIX.INI");
    return;
  }
  if (status != 0) {
    Require(after == before, "a file changed in a run that failed");
    RequireOneErrorBlock(lines, status);
    return;
  }
  const std::string reportPath = plan.Find(OutputKind::kReport)->path;
  const std::string reportKey = MemoryFileSystem::Key(reportPath);
  std::vector<std::string> written = {reportKey};
  if (state.settings.drawStarMap) {
    const std::string pictureKey =
        MemoryFileSystem::Key(plan.Find(OutputKind::kStarMapPicture)->path);
    Require(after.count(pictureKey) != 0, "status 0 without a picture");
    RequireWellFormedPicture(after[pictureKey]);
    Require(pictureKey != reportKey, "the picture written over the report");
    written.push_back(pictureKey);
  }
  if (state.settings.writeStandingsPage) {
    // This turn's page (or, out of the archive's turns, the latest page alone) is written; the
    // latest page, the index and the neighbouring turns' pages may be.
    const PlannedOutput* page = plan.Find(OutputKind::kTurnPage);
    if (page == nullptr) page = plan.Find(OutputKind::kStandingsPage);
    Require(page != nullptr, "a standings page without its page in the plan");
    const std::string pageKey = MemoryFileSystem::Key(page->path);
    Require(after.count(pageKey) != 0, "status 0 without a standings page");
    RequireWellFormedPage(after[pageKey]);
    for (const PlannedOutput& output : plan.outputs) {
      switch (output.kind) {
        case OutputKind::kTurnPage:
        case OutputKind::kStandingsPage:
        case OutputKind::kArchiveIndex:
        case OutputKind::kNeighbourPage: {
          const std::string key = MemoryFileSystem::Key(output.path);
          Require(key != reportKey, "a standings page written over the report");
          const bool changed =
              after.count(key) != 0 && (before.count(key) == 0 || before.at(key) != after[key]);
          if (changed) RequireWellFormedPage(after[key]);
          written.push_back(key);
          break;
        }
        case OutputKind::kReport:
        case OutputKind::kCensusCsv:
        case OutputKind::kHistory:
        case OutputKind::kStarMapPicture:
          break;
      }
    }
  }
  Require(after.count(reportKey) != 0, "status 0 without a report at " + reportPath);
  RequireCompleteReport(state, after[reportKey]);
  if (state.settings.writeCensusCsv) {
    const std::string csvPath = plan.Find(OutputKind::kCensusCsv)->path;
    const std::string csvKey = MemoryFileSystem::Key(csvPath);
    Require(after.count(csvKey) != 0, "no CSV at " + csvPath);
    RequireCensusRows(state, ReadCsv(after[csvKey], nullptr));
    written.push_back(csvKey);
  }
  if (plan.Find(OutputKind::kHistory) != nullptr) {
    const std::string historyPath = plan.Find(OutputKind::kHistory)->path;
    const std::string historyKey = MemoryFileSystem::Key(historyPath);
    Require(after.count(historyKey) != 0, "no history at " + historyPath);
    RequireHistory(state, before.count(historyKey) != 0 ? before.at(historyKey) : "",
                   after[historyKey]);
    written.push_back(historyKey);
  }
  auto unchanged = before;
  for (const std::string& key : written) {
    after.erase(key);
    unchanged.erase(key);
  }
  after.erase(reportKey);
  unchanged.erase(reportKey);
  Require(after == unchanged, "a file other than the report changed");
  Require(std::none_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.rfind("Error 0", 0) == 0; }),
          "an error header in a complete run");
  Require(console.Text().size() >= kClosingRule.size() &&
              console.Text().compare(console.Text().size() - kClosingRule.size(),
                                     kClosingRule.size(), kClosingRule) == 0,
          "a complete run does not end with the closing banner");
}

}  // namespace quorbix::fuzz

QUORBIX_FUZZ_TARGET(quorbix::fuzz::CheckWholeRun)

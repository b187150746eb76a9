// The plan of a run's outputs: every file the run will write, with its resolved path, its
// console line and how it is written. The check against the game's files, the writing, the
// putting in place together and the signal clean-up all go over this one list; adding an output
// is one kind, one row of kOutputRows and the code of its writing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"
#include "report/census_history.h"
#include "report/past_turns.h"
#include "state/run_context.h"
#include "state/run_values.h"

namespace quorbix {

// Every kind of file a run can write, in the order a run writes them: with the standings page,
// the archive's (turn_archive.h) page of this turn, the latest page, the index, and the pages
// of the turns before and after this one, whose navigation line may need new links.
enum class OutputKind {
  kReport,
  kCensusCsv,
  kHistory,
  kStarMapPicture,
  kTurnPage,
  kStandingsPage,
  kArchiveIndex,
  kNeighbourPage,
};

// What the diagnostics call an output of the kind: "el informe", "el historial", ...
std::string OutputKindName(OutputKind kind);

struct PlannedOutput {
  OutputKind kind;
  std::string path;       // the resolved DOS path, without trailing blanks
  std::int16_t turn = 0;  // of a kNeighbourPage
};

// The archive of standings pages in the latest page's folder: the turns it keeps, this run's
// among them.
struct PageArchive {
  std::string folder;    // DOS, as the page's path has it
  std::string pageName;  // the latest page's name, RESULT.HTML
  std::set<std::int16_t> turns;
};

// The outputs of one run, the report first.
struct OutputPlan {
  std::vector<PlannedOutput> outputs;
  std::optional<PageArchive> archive;

  const PlannedOutput* Find(OutputKind kind) const;
  std::vector<std::string> Paths() const;
};

// Resolves the path of every output `settings` asks for: the report's (error 3 when its
// directory does not exist), then the others'. A history that cannot be put where it is named
// is error 99.
OutputPlan PlanOutputs(RunContext& context, const RunSettings& settings);

// What the outputs are written from: the census and the tables, the history scanned before
// (for kHistory and the page's figures), the plan, and the console the report shows its table
// on; the run's context for the files read back and their warnings.
struct OutputSources {
  const ReportInput& input;
  const HistoryScan& history;
  const OutputPlan& plan;
  RunContext& context;
  Console& console;
  // The census rows of the CSV and the history, made when the first of them is written (after
  // the report, which refuses a census it cannot show).
  std::optional<std::vector<std::string>> censusRows = std::nullopt;
  const std::vector<std::string>& CensusRows();
  // The standings page's text, each line ended in CR LF, made once for this turn's page and
  // the latest page.
  std::optional<std::string> pageText = std::nullopt;
  const std::string& PageText();
  // This turn's figures by the census, made once for the page and the archive's index.
  std::optional<TurnFigures> thisTurn = std::nullopt;
  const TurnFigures& ThisTurn();
};

// Writes `output`: its console line, then its contents into the file `open` gives, which it
// calls once, at the moment the file must exist.
void WriteOutput(const PlannedOutput& output, OutputSources& sources,
                 const std::function<ReportFileWriter&()>& open);

// Writes `text`, whole lines each ended in CR LF, into `file` at once.
void WriteWholeLines(std::string_view text, ReportFileWriter& file);

}  // namespace quorbix

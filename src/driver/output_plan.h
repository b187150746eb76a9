// The plan of a run's outputs: every file the run will write, with its resolved path, its
// console line and how it is written. The check against the game's files, the writing, the
// putting in place together and the signal clean-up all go over this one list; adding an output
// is one kind, one row of kOutputRows and the code of its writing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"
#include "report/census_history.h"
#include "state/run_context.h"
#include "state/run_values.h"

namespace quorbix {

// Every kind of file a run can write, in the order a run writes them.
enum class OutputKind { kReport, kCensusCsv, kHistory, kStarMapPicture, kStandingsPage };

// What the diagnostics call an output of the kind: "el informe", "el historial", ...
std::string OutputKindName(OutputKind kind);

struct PlannedOutput {
  OutputKind kind;
  std::string path;  // the resolved DOS path, without trailing blanks
};

// The outputs of one run, the report first.
struct OutputPlan {
  std::vector<PlannedOutput> outputs;

  const PlannedOutput* Find(OutputKind kind) const;
  std::vector<std::string> Paths() const;
};

// Resolves the path of every output `settings` asks for: the report's (error 3 when its
// directory does not exist), then the others'. A history that cannot be put where it is named
// is error 99.
OutputPlan PlanOutputs(RunContext& context, const RunSettings& settings);

// What the outputs are written from: the census and the tables, the history read before (for
// kHistory), and the console the report shows its table on.
struct OutputSources {
  const ReportInput& input;
  const CensusHistory& history;
  Console& console;
  // The census rows of the CSV and the history, made when the first of them is written (after
  // the report, which refuses a census it cannot show).
  std::optional<std::vector<std::string>> censusRows = std::nullopt;
  const std::vector<std::string>& CensusRows();
};

// Writes `output`: its console line, then its contents into the file `open` gives, which it
// calls once, at the moment the file must exist.
void WriteOutput(const PlannedOutput& output, OutputSources& sources,
                 const std::function<ReportFileWriter&()>& open);

}  // namespace quorbix

// The values of a run as the phases before the reports leave them, for the report tests, and
// the report written as a run writes it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_helpers.h"
#include "driver/output_plan.h"
#include "driver/race_name_defaults.h"
#include "testing/golden_files.h"
#include "testing/run_data.h"

namespace quorbix::testing {

inline constexpr std::string_view kReportDirectory = "C:\\JUEGO";

struct ReportFixture : RunData {
  ReportFixture() {
    for (int race = 0; race <= kRaceCount; ++race)
      settings.raceNames[race] = FixedField(kDefaultRaceNames[race], 74);
    fileSystem.AddDirectory(kReportDirectory);
    settings.gameDirectory = std::string(kReportDirectory) + "\\";
    settings.reportPath = FixedField(std::string(kReportDirectory) + "\\RESULT.TXT", 73);
    settings.planetsToComplete = 1000;
  }

  // Only the races listed sent a planet file.
  void Present(std::initializer_list<int> races) {
    for (int race = 1; race <= kRaceCount; ++race) census.missingRaces[race] = true;
    for (int race : races) census.missingRaces[race] = false;
  }
  void AddComment(std::string_view line) {
    comments.lines[++comments.commentCount] = FixedField(line);
  }

  // The census of the worked example: game Orion, turn 25, races 1, 2 and 5.
  void FillOrion() {
    settings.gameName = FixedField("Orion", 69);
    settings.planetsToComplete = 3;
    census.turn = 25;
    sectors.highestSector = 2;
    Present({1, 2, 5});
    census.counts[1][1] = 3;
    census.counts[1][2] = 1;
    census.counts[2][2] = 12;
    census.counts[2][5] = 2;
    AddComment("   Reglas de la partida");
    AddComment("Turno de prueba   ");
  }

  // Writes the output of `kind` at `path` as a run does, its console line first, and puts it in
  // place; returns the exit status.
  int WriteAs(OutputKind kind, const std::string& path) {
    return services.Catch([&] {
      const std::vector<std::string> paths = {path};
      const auto transaction = fileSystem.BeginOutputs(paths, services.diagnostics);
      const HistoryScan history;
      OutputPlan plan;
      plan.outputs.push_back(PlannedOutput{kind, path});
      OutputSources sources{Input(), history, plan, services.context, console};
      WriteOutput(plan.outputs.front(), sources,
                  [&]() -> ReportFileWriter& { return transaction->Output(0); });
      transaction->Commit();
    });
  }
  // The report at settings.reportPath, as text or as an HTML page.
  int WriteText() {
    settings.reportFormat = ReportFormat::kText;
    return WriteAs(OutputKind::kReport, ReportPath());
  }
  int WriteHtml() {
    settings.reportFormat = ReportFormat::kHtml;
    return WriteAs(OutputKind::kReport, ReportPath());
  }

  std::string ReportPath() const { return TrimTrailingSpaces(settings.reportPath); }
  std::string Report() const { return fileSystem.Contents(ReportPath()); }

  TestServices services;
  RecordingConsole& console = services.console;
  MemoryFileSystem& fileSystem = services.fs;
};

}  // namespace quorbix::testing

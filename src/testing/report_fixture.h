// A run state filled as the phases before the reports leave it, for the report tests.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_helpers.h"
#include "state/run_state.h"
#include "testing/golden_files.h"
#include "testing/memory_file_system.h"
#include "testing/recording_console.h"

namespace quorbix::testing {

inline constexpr std::string_view kReportDirectory = "C:\\JUEGO";

struct ReportFixture {
  ReportFixture() {
    const char* names[] = {"",    "Fed", "Liz", "Bir", "Fas", "Pri",
                           "Cyb", "Cry", "Emp", "Rob", "Reb", "Col"};
    for (int race = 0; race <= kRaceCount; ++race)
      state.raceNames[race] = FixedField(names[race], 74);
    fileSystem.AddDirectory(kReportDirectory);
    state.settings.gameDirectory = std::string(kReportDirectory) + "\\";
    state.settings.reportPath = FixedField(std::string(kReportDirectory) + "\\RESULT.TXT", 73);
    state.settings.planetsToComplete = 1000;
  }

  // Only the races listed sent a planet file.
  void Present(std::initializer_list<int> races) {
    for (int race = 1; race <= kRaceCount; ++race) state.missingRaces[race] = true;
    for (int race : races) state.missingRaces[race] = false;
  }
  void AddComment(std::string_view line) {
    state.comments.lines[++state.comments.commentCount] = FixedField(line);
  }

  // The census of the worked example: game Orion, turn 25, races 1, 2 and 5.
  void FillOrion() {
    state.settings.gameName = FixedField("Orion", 69);
    state.settings.planetsToComplete = 3;
    state.turnNumber = 25;
    state.sectors.highestSector = 2;
    Present({1, 2, 5});
    state.planetCounts[1][1] = 3;
    state.planetCounts[1][2] = 1;
    state.planetCounts[2][2] = 12;
    state.planetCounts[2][5] = 2;
    AddComment("   Reglas de la partida");
    AddComment("Turno de prueba   ");
  }

  std::string ReportPath() const { return TrimTrailingSpaces(state.settings.reportPath); }
  std::string Report() const { return fileSystem.Contents(ReportPath()); }

  RecordingConsole console;
  MemoryFileSystem fileSystem;
  RunState state{console, fileSystem, ""};
};

}  // namespace quorbix::testing

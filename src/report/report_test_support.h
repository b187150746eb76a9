// A run state filled as the phases before the reports leave it, for the report tests.
#pragma once

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_state.h"
#include "driver/text_helpers.h"
#include "platform/memory_file_system.h"
#include "platform/recording_console.h"

namespace quorbix::testing {

inline constexpr std::string_view kReportDirectory = "C:\\JUEGO";

// Starts with all names set, a target of 1000 planets and no census; a test then adds races,
// counts and comments. Texts are padded with FixedField, so code under test has to trim them.
struct ReportFixture {
  ReportFixture() {
    const char* names[] = {"",    "Fed", "Liz", "Bir", "Fas", "Pri",
                           "Cyb", "Cry", "Emp", "Rob", "Reb", "Col"};
    // Entry 0 is an empty name, which lets the race number serve as the index.
    for (int race = 0; race <= kRaceCount; ++race)
      state.raceNames[race] = FixedField(names[race], 74);
    fileSystem.AddDirectory(kReportDirectory);
    state.settings.gameDirectory = std::string(kReportDirectory) + "\\";
    state.settings.reportPath = FixedField(std::string(kReportDirectory) + "\\RESULT.TXT", 73);
    state.settings.planetsToComplete = 1000;
  }

  // Only the races listed sent a planet file.
  void Present(std::initializer_list<int> races) {
    // All races are first marked as missing, then those listed are cleared, so a second call
    // replaces the choice of the first.
    for (int race = 1; race <= kRaceCount; ++race) state.missingRaces[race] = 1;
    for (int race : races) state.missingRaces[race] = 0;
  }
  void AddComment(std::string_view line) {
    // The count is raised before it is used as the index: the first comment goes to lines[1].
    state.comments.lines[++state.comments.commentCount] = FixedField(line);
  }

  // The census of the worked example: game Orion, turn 25, races 1, 2 and 5.
  void FillOrion() {
    state.settings.gameName = FixedField("Orion", 69);
    state.settings.planetsToComplete = 3;
    state.turnNumber = 25;
    state.sectors.highestSector = 2;
    Present({1, 2, 5});
    // Indexed by sector, then race. With a target of 3, race 1 in sector 1 is exactly at the
    // target and race 2 in sector 2 is above it with 12; the other two counts stay below.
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
  // Built from the console and the file system, so it must stay declared after them: members are
  // initialised in the order of their declaration.
  RunState state{console, fileSystem, ""};
};

// The lines of a CR LF text, without their line ends.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    // A last line without a line end still counts as a line. "a\r\n" gives one line and "a\r\nb"
    // two; blank lines between others are kept, and an empty text gives none.
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

inline std::string ReadSourceFile(std::string_view relativePath) {
  // Opened as binary so that CR LF arrives unchanged on every platform. A file that can't be
  // opened gives an empty string, which the caller has to check for.
  std::ifstream in(std::string(QUORBIX_SOURCE_DIR) + "/" + std::string(relativePath),
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quorbix::testing

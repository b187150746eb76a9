// A game directory in memory with one QUORBIX.INI, read by ReadConfiguration under the catch-all.
#pragma once

#include <string>
#include <string_view>

#include "base/text_helpers.h"
#include "config/configuration_file.h"
#include "state/error_blocks.h"
#include "testing/memory_file_system.h"
#include "testing/recording_console.h"

namespace quorbix::testing {

inline constexpr std::string_view kSeparatorLine =
    "--------------------------------------------------------------------";

// The lines joined with CR LF after every one of them.
inline std::string DosText(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

// A file of only a sectors section with these lines and an empty comments section.
inline std::string SectorsFile(std::string_view sectorLines) {
  return "[SECTORES]\r\n" + std::string(sectorLines) + "[COMENTARIOS]\r\n";
}

struct ConfigurationRun {
  explicit ConfigurationRun(const std::string& iniText) {
    state.settings.gameDirectory = "C:\\JUEGO\\";
    const char* defaults[] = {"",    "Fed", "Liz", "Bir", "Fas", "Pri",
                              "Cyb", "Cry", "Emp", "Rob", "Reb", "Col"};
    for (int race = 0; race <= kRaceCount; ++race) state.raceNames[race] = defaults[race];
    fileSystem.AddFile("C:\\JUEGO\\QUORBIX.INI", iniText);
    status = RunWithCatchAll(state, ReadConfiguration);
  }

  RecordingConsole console;
  MemoryFileSystem fileSystem;
  RunState state{console, fileSystem, ""};
  int status = -1;
};

}  // namespace quorbix::testing

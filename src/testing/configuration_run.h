// A game directory in memory with one QUORBIX.INI, read by ReadConfiguration under the catch-all.
#pragma once

#include <string>
#include <string_view>

#include "base/text_helpers.h"
#include "driver/run_sequence.h"
#include "testing/run_data.h"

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

struct ConfigurationRun : TestServices {
  explicit ConfigurationRun(const std::string& iniText) {
    fileSystem.AddFile("C:\\JUEGO\\QUORBIX.INI", iniText);
    status = Catch([&] {
      configuration = ReadConfigurationShowingProgress(console, context, configuration.settings);
    });
  }

  MemoryFileSystem& fileSystem = fs;
  // The defaults until the file is read, and what a complete reading gives.
  Configuration configuration{DefaultSettings("C:\\JUEGO\\"), {}, {}};
  RunSettings& settings = configuration.settings;
  SectorTable& sectors = configuration.sectors;
  CommentLines& comments = configuration.comments;
  int status = -1;
};

}  // namespace quorbix::testing

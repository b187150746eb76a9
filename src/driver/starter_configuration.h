// A first QUORBIX.INI for a folder of turn files: a commented template that runs as it is and
// shows where each setting goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"

namespace quorbix {

// The template's lines, UTF-8 (which the reader takes as it takes any file saved as UTF-8):
// the game's name (CP850, blanks written as "_"), the planets that complete a sector, the race
// names as comments, a 4 by 3 grid of sectors over the standard map and a comment for the report.
std::vector<std::string> StarterConfigurationLines(std::string_view gameName);

// Writes QUORBIX.INI into the DOS directory `directory`, named after the folder, and tells on the
// console what it wrote and what to edit. Throws PlatformError, writing nothing, when the
// directory does not exist or anything bears the file's name (a link, dangling or not, too),
// before or while the file is written.
void WriteStarterConfiguration(FileSystem& files, Console& console, std::string_view directory);

}  // namespace quorbix

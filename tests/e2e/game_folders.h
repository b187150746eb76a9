// Game folders for the end-to-end tests of a run's outputs: the example game under another
// name and turn, the program's own files in a folder, and a run started without waiting.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_executable.h"

namespace quorbix::e2e {

inline const std::filesystem::path kExampleGame =
    std::filesystem::path(QUORBIX_SOURCE_DIR) / "examples" / "game";

// The example game as `folder`, its game name and turn number changed, so that every output
// of a run tells which game it came from.
inline void MakeGame(const std::filesystem::path& folder, const std::string& name, int turn) {
  std::filesystem::copy(kExampleGame, folder);
  // Without the reports a run of the example itself may have left there.
  for (const char* report : {"RESULT.TXT", "RESULT.HTM", "RESULT.CSV", "RESULT.SVG"})
    std::filesystem::remove(folder / report);
  std::string configuration = ReadFile(folder / "QUORBIX.INI");
  const std::size_t at = configuration.find("NOMPARTIDA=");
  configuration.replace(at, configuration.find('\r', at) - at, "NOMPARTIDA=" + name);
  WriteFile(folder / "QUORBIX.INI", configuration);
  std::string turnFile = ReadFile(folder / "GEN1.DAT");
  turnFile[153] = static_cast<char>(turn & 0xFF);
  turnFile[154] = static_cast<char>(turn >> 8);
  WriteFile(folder / "GEN1.DAT", turnFile);
}

// The program's own files in a folder: lock, record, temporary files and backups.
inline std::vector<std::string> OwnFiles(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".quorbix")) found.push_back(name);
  }
  return found;
}

// Starts the program without waiting, its output to /dev/null.
inline pid_t Start(const std::vector<std::string>& arguments,
                   const std::filesystem::path& directory) {
  std::vector<std::string> strings = {QUORBIX_EXE_PATH};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  char* envp[] = {const_cast<char*>("NO_COLOR=1"), const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    if (chdir(directory.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  return pid;
}

}  // namespace quorbix::e2e

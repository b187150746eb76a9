// Runs the built quorbix executable as a user would, for the end-to-end tests.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quorbix::e2e {

struct RunResult {
  int status = -1;        // the exit status, or -1 when the process did not exit normally
  std::string output;     // everything written to standard output
  std::string rawOutput;  // the same bytes before line ends were made "\n" (see RunQuorbix)
  std::string errors;     // everything written to standard error, line ends made "\n" too
};

// Runs the executable with `arguments` in `directory`. The environment is LC_ALL=C.UTF-8,
// CLICOLOR_FORCE=1 and PATH, plus `environment` (an empty value unsets a variable).
//
// On Windows the arguments are joined with single blanks into the raw command line (the
// program takes them as typed), the environment is the test's own without the variables the
// program reads, plus the above; and redirected console lines end in CR LF there: RunQuorbix
// fails on any line end without CR and turns each CR LF into "\n" in `output`, so that the
// expected console text is the same on every host.
RunResult RunQuorbix(const std::vector<std::string>& arguments,
                     const std::filesystem::path& directory,
                     const std::map<std::string, std::string>& environment = {});

#ifdef _WIN32
// As RunQuorbix, with the test's own environment and console: RunQuorbix starts the program
// without a console, so that its output is UTF-8 whatever code page the test's console has.
RunResult RunQuorbixOnTheConsole(const std::vector<std::string>& arguments,
                                 const std::filesystem::path& directory);
// Runs `lines` (separated by "\n", text in the console's code page) as a batch file in
// `directory`, with cmd and the test's console, as a user types them; "%QUORBIX%" is the
// program's path there.
RunResult RunBatchFile(const std::string& lines, const std::filesystem::path& directory);
#endif

// A fresh temporary directory, removed with its contents when the object goes.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// ANSI sequences as the console writes them in colour mode.
std::string Foreground(int colour);
std::string Background(int colour);
inline const std::string kClear = "\x1b[H\x1b[2J";
inline const std::string kReset = "\x1b[0m";

}  // namespace quorbix::e2e

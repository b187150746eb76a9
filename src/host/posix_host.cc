// The host on POSIX systems: the terminal on standard output, the DOS file system mapped onto
// the host's, and the command tail from argv, all converted between CP850 and the locale.
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/ansi_console.h"
#include "host/argument_blanks.h"
#include "host/host_language.h"
#include "host/posix_charset.h"
#include "host/posix_command_tail.h"
#include "host/posix_console.h"
#include "host/posix_file_system.h"
#include "host/posix_termination.h"
#include "platform/host.h"

namespace quorbix {

namespace {

// The locale the environment names for the character type, as setlocale reads it: LC_ALL,
// else LC_CTYPE, else LANG; empty for none.
std::string_view CharacterTypeLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// True for no locale, the C and POSIX locales, and a locale of the UTF-8 character set: the
// program converts those with its own tables, so the locale's files need not be read.
bool TakenAsUtf8(std::string_view locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX") return true;
  const std::size_t dot = locale.find('.');
  return dot != std::string_view::npos &&
         IsUtf8Codeset(locale.substr(dot + 1, locale.find('@', dot) - dot - 1));
}

// Takes the character set from the user's locale, and nothing else: numbers, messages and
// the rest stay in the C locale (and their locale files unread).
std::string SetUpLocale() {
  if (TakenAsUtf8(CharacterTypeLocale())) return "UTF-8";
  std::setlocale(LC_CTYPE, "");
  return LocaleCodeset();
}

class PosixHost final : public Host {
 public:
  PosixHost(int argc, char** argv)
      : conversion_(SetUpLocale()),
        console_(sink_, ColourModeFromEnvironment(),
                 [this](std::string& out, std::string_view text) {
                   conversion_.AppendForTerminal(out, text);
                 }),
        diagnostics_(conversion_),
        fileSystem_(conversion_),
        arguments_(Cp850Arguments(argc, argv, conversion_)) {
    SetTerminalResetOnTermination(console_.colourMode());
    InstallTerminationHandlers();
    UseHostLanguage(LanguageVariable());
    WarnOfBlanksInArguments(arguments_, diagnostics_);
  }

  ~PosixHost() override {
    if (!finished_) Finish(0);
  }

  Console& console() override { return console_; }
  FileSystem& fileSystem() override { return fileSystem_; }
  Diagnostics& diagnostics() override { return diagnostics_; }
  std::string CommandTail(std::span<const std::string_view> pathKeys) override {
    return JoinCommandTail(arguments_, pathKeys);
  }

  int Finish(int status) override {
    console_.ResetColours();
    sink_.Flush();
    SetTerminalResetOnTermination(false);
    finished_ = true;
    return status;
  }

 private:
  StdoutSink sink_;
  Cp850Conversion conversion_;
  AnsiConsole console_;
  StderrDiagnostics diagnostics_;
  PosixFileSystem fileSystem_;
  std::vector<std::string> arguments_;  // argv[1..], CP850
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<Host> CreateHost(int argc, char** argv) {
  return std::make_unique<PosixHost>(argc, argv);
}

}  // namespace quorbix

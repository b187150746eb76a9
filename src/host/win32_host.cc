// The host on Windows: the console or the redirected standard output, the file system with its
// native paths, and the command tail from the raw command line.
#include <cstdlib>

#include "base/message_catalogue.h"
#include "host/argument_blanks.h"
#include "host/host_language.h"
#include "host/win32_command_tail.h"
#include "host/win32_console.h"
#include "host/win32_file_system.h"
#include "host/win32_termination.h"
#include "host/win32_text.h"
#include "platform/host.h"

namespace quorbix {

namespace {

// The program's text is CP850, which the command tail is read in: each character it lacks
// becomes "?", which no name can hold (a folder typed so is "an invalid name").
void WarnOfArgumentsOutsideCp850(const std::vector<std::wstring>& arguments,
                                 Win32Diagnostics& diagnostics) {
  for (const std::wstring& argument : arguments) {
    diagnostics.ReportWide(Utf8ToWide(
        FormatText(Text("el argumento \"{1}\" tiene caracteres que faltan en la página de códigos "
                        "850, la del programa, y se lee como \"{2}\"; si es la carpeta de la "
                        "partida, entra en ella (cd \"{1}\") y da . como directorio: quorbix ."),
                   {WideToUtf8(argument), WideToUtf8(Cp850ToWide(WideToCp850(argument)))})));
  }
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

class Win32Host final : public Host {
 public:
  Win32Host()
      : output_(GetStdHandle(STD_OUTPUT_HANDLE)), typedTail_(WideToCp850(TypedCommandTail())) {
    const bool onConsole = IsConsole(output_);
    const bool colourMode =
        ColourModeWanted(std::getenv("NO_COLOR"), std::getenv("CLICOLOR_FORCE"), onConsole);
    if (onConsole) {
      screen_ = std::make_unique<ScreenBufferConsole>(output_, colourMode);
      if (colourMode) SetAttributesRestoredOnTermination(output_, screen_->originalAttributes());
    } else {
      sink_ = std::make_unique<HandleSink>(output_);
      redirected_ =
          std::make_unique<RedirectedConsole>(*sink_, colourMode, RedirectedCodePage(output_));
    }
    InstallConsoleCtrlHandler();
    UseHostLanguage(LanguageVariable());
    WarnOfBlanksInArguments(QuotedArguments(typedTail_), diagnostics_);
    WarnOfArgumentsOutsideCp850(ArgumentsOutsideCp850(TypedCommandTail()), diagnostics_);
  }

  ~Win32Host() override {
    if (!finished_) Finish(0);
  }

  Console& console() override {
    if (screen_) return *screen_;
    return *redirected_;
  }
  FileSystem& fileSystem() override { return fileSystem_; }
  Diagnostics& diagnostics() override { return diagnostics_; }
  // Windows takes "/" as a separator itself: paths are handed over as typed.
  std::string CommandTail(std::span<const std::string_view>) override {
    return WithoutQuotes(typedTail_);
  }

  int Finish(int status) override {
    if (screen_) {
      screen_->Finish();
    } else {
      redirected_->ResetColours();
      sink_->Flush();
    }
    ClearAttributesRestoredOnTermination();
    finished_ = true;
    return status;
  }

 private:
  HANDLE output_;
  std::unique_ptr<ScreenBufferConsole> screen_;
  std::unique_ptr<HandleSink> sink_;
  std::unique_ptr<RedirectedConsole> redirected_;
  Win32FileSystem fileSystem_;
  Win32Diagnostics diagnostics_;
  // The tail as typed, quotes and all.
  std::string typedTail_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<Host> CreateHost(int, char**) { return std::make_unique<Win32Host>(); }

}  // namespace quorbix

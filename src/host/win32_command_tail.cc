/*
 * Cuts the program name off a raw command line and splits the rest into arguments.
 * TypedCommandTail passes the process's own line to TailAfterProgramName. ArgumentsOutsideCp850
 * runs a tail through QuotedArguments as UTF-8 and tests each piece by a round trip. The functions
 * share no state.
 */
#include "host/win32_command_tail.h"

#include <windows.h>

#include "host/win32_text.h"

namespace quorbix {

std::wstring_view TailAfterProgramName(std::wstring_view commandLine) {
  if (commandLine.starts_with(L'"')) {
    const std::size_t closing = commandLine.find(L'"', 1);
    return closing == std::wstring_view::npos ? std::wstring_view()
                                              : commandLine.substr(closing + 1);
  }
  const std::size_t blank = commandLine.find_first_of(L" \t");
  return blank == std::wstring_view::npos ? std::wstring_view() : commandLine.substr(blank + 1);
}

std::vector<std::string> QuotedArguments(std::string_view tail) {
  std::vector<std::string> arguments;
  std::string current;
  // Set by a quote as well as by a character, so "" yields an empty argument while a run of blanks
  // yields none.
  bool inArgument = false;
  bool quoted = false;
  for (const char c : tail) {
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
      continue;
    }
    inArgument = true;
    if (c == '"') {
      // A quote may open in mid-argument: /R="a b" gives the single argument /R=a b.
      quoted = !quoted;
    } else {
      current.push_back(c);
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

std::string WithoutQuotes(std::string_view tail) {
  std::string unquoted;
  for (const char c : tail) {
    if (c != '"') unquoted.push_back(c);
  }
  return unquoted;
}

std::vector<std::wstring> ArgumentsOutsideCp850(std::wstring_view tail) {
  // Blanks and quotes are ASCII, the same bytes in UTF-8.
  std::vector<std::wstring> outside;
  for (const std::string& argument : QuotedArguments(WideToUtf8(tail))) {
    const std::wstring typed = Utf8ToWide(argument);
    // A character that does not survive the trip to CP850 and back makes the two texts differ.
    if (Cp850ToWide(WideToCp850(typed)) != typed) outside.push_back(typed);
  }
  return outside;
}

std::wstring TypedCommandTail() {
  const wchar_t* commandLine = GetCommandLineW();
  return std::wstring(TailAfterProgramName(commandLine == nullptr ? L"" : commandLine));
}

}  // namespace quorbix

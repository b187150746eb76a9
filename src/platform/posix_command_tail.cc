/*
 * Builds one CP850 command line from argv: each word is converted, slashes in paths become
 * backslashes, and the words are joined with single spaces.
 */
#include "platform/posix_command_tail.h"

#include <algorithm>

namespace quorbix {

namespace {

void SlashesToBackslashes(std::string& text, std::size_t from) {
  std::replace(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), '/', '\\');
}

// Where the value of an R= or M= option begins, or npos for any other argument.
std::size_t PathOptionValueStart(const std::string& argument) {
  std::size_t i = 0;
  if (i < argument.size() && (argument[i] == '/' || argument[i] == '-')) ++i;
  // The key and the character after it must both exist before they are read; "/" and "R" stop
  // here.
  if (i + 1 >= argument.size()) return std::string::npos;
  const char key = argument[i];
  const bool pathKey = key == 'R' || key == 'r' || key == 'M' || key == 'm';
  if (!pathKey || argument[i + 1] != '=') return std::string::npos;
  // For "/R=a/b" this gives 3, so the leading slash stays and the caller makes "/R=a\b".
  return i + 2;
}

}  // namespace

std::string JoinCommandTail(std::vector<std::string> arguments) {
  std::string tail;
  for (std::size_t n = 0; n < arguments.size(); ++n) {
    std::string& argument = arguments[n];
    if (n == 0) {
      // The first argument is converted whole, as a path, unless it is exactly one of these
      // switches.
      if (argument != "/?" && argument != "/H" && argument != "/h")
        SlashesToBackslashes(argument, 0);
    } else if (const std::size_t value = PathOptionValueStart(argument);
               value != std::string::npos) {
      SlashesToBackslashes(argument, value);
    }
    if (n > 0) tail.push_back(' ');
    tail += argument;
  }
  return tail;
}

std::string CommandTailFromArgv(int argc, char** argv, Cp850Conversion& conversion) {
  std::vector<std::string> arguments;
  // Skips argv[0]; with no arguments the tail is empty.
  for (int i = 1; i < argc; ++i) arguments.push_back(conversion.ToCp850(argv[i]));
  return JoinCommandTail(std::move(arguments));
}

}  // namespace quorbix

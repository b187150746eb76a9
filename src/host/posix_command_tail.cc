/*
 * Makes one backslash-style command tail out of a POSIX argv. Cp850Arguments converts the
 * arguments, and JoinCommandTail then rewrites and joins them. Slashes change only where a path is
 * expected, because elsewhere a "/" may begin an option.
 */
#include "host/posix_command_tail.h"

#include <algorithm>

namespace quorbix {

namespace {

void SlashesToBackslashes(std::string& text, std::size_t from) {
  std::replace(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), '/', '\\');
}

// Where the value of a path option begins, or npos for any other argument.
std::size_t PathOptionValueStart(const std::string& argument,
                                 std::span<const std::string_view> pathKeys) {
  // Just one prefix character is skipped: "//R=a/b" has the name "/R", which matches no key, and
  // stays as it is.
  const std::size_t key = !argument.empty() && (argument[0] == '/' || argument[0] == '-') ? 1 : 0;
  const std::size_t equals = argument.find('=', key);
  if (equals == std::string::npos) return std::string::npos;
  std::string name = argument.substr(key, equals - key);
  for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  if (std::find(pathKeys.begin(), pathKeys.end(), name) == pathKeys.end()) return std::string::npos;
  // For "/R=" this is the argument's length, which leaves SlashesToBackslashes an empty range.
  return equals + 1;
}

}  // namespace

std::string JoinCommandTail(std::vector<std::string> arguments,
                            std::span<const std::string_view> pathKeys) {
  std::string tail;
  for (std::size_t n = 0; n < arguments.size(); ++n) {
    std::string& argument = arguments[n];
    if (n == 0) {
      if (argument != "/?" && argument != "/H" && argument != "/h")
        SlashesToBackslashes(argument, 0);
    } else if (const std::size_t value = PathOptionValueStart(argument, pathKeys);
               value != std::string::npos) {
      SlashesToBackslashes(argument, value);
    }
    // Goes by position, not by whether the tail is empty, so empty arguments keep their blanks:
    // "", "", "/R=x" gives two before "/R=x".
    if (n > 0) tail.push_back(' ');
    tail += argument;
  }
  return tail;
}

std::vector<std::string> Cp850Arguments(int argc, char** argv, Cp850Conversion& conversion) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(conversion.ToCp850(argv[i]));
  return arguments;
}

}  // namespace quorbix

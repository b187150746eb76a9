// The command tail on Windows: the raw command line after the program name, as DOS hands it
// to a program. Blanks, quotes and backslashes reach the program as the user typed them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorbix {

// What follows the program name in `commandLine`. A quoted name ends at its closing quote, an
// unquoted one at the first space or tab, which separates it from the tail (further leading
// blanks are the program's to skip).
std::wstring_view TailAfterProgramName(std::wstring_view commandLine);

// The arguments a tail holds as a C program's argv would have them: blanks outside quotes
// separate, quotes group and are dropped (backslashes are kept as they are).
std::vector<std::string> QuotedArguments(std::string_view tail);

// The tail with its double quotes dropped. Explorer's "copy as path" and cmd's completion put
// them around a path; no DOS name holds one, so each is only a shell's grouping.
std::string WithoutQuotes(std::string_view tail);

// The arguments of `tail` (as QuotedArguments splits them, quotes dropped) that hold a
// character CP850 lacks, as typed: the program reads each such character as "?".
std::vector<std::wstring> ArgumentsOutsideCp850(std::wstring_view tail);

// The process's own command tail as typed (GetCommandLineW), UTF-16.
std::wstring TypedCommandTail();

}  // namespace quorbix

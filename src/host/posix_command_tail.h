// The command tail of a POSIX process, built from its argv.
#pragma once

#include <string>
#include <vector>

#include "host/posix_charset.h"

namespace quorbix {

// Joins the arguments (already CP850) into one command tail with single spaces, rewriting
// POSIX paths so they can be typed as they are: in the first argument, the game directory,
// every "/" becomes "\" (unless it is exactly one of the help forms "/?", "/H", "/h"); in a
// later argument of the form [/ or -]R=value, M=value or HIST=value (any case), every "/" in
// the value becomes "\". Other arguments are kept as they are.
std::string JoinCommandTail(std::vector<std::string> arguments);

// The command tail of argv[1..argc-1], converted from the locale's character set to CP850.
std::string CommandTailFromArgv(int argc, char** argv, Cp850Conversion& conversion);

}  // namespace quorbix

// The command tail of a POSIX process, built from its argv.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/posix_charset.h"

namespace quorbix {

// Joins the arguments (already CP850) into one command tail with single spaces, rewriting
// POSIX paths so they can be typed as they are: in the first argument, the game directory,
// every "/" becomes "\" (unless it is exactly one of the help forms "/?", "/H", "/h"); in a
// later argument of the form [/ or -]KEY=value, KEY one of `pathKeys` (upper case; the
// argument's key in any case), every "/" in the value becomes "\". Other arguments are kept as
// they are.
std::string JoinCommandTail(std::vector<std::string> arguments,
                            std::span<const std::string_view> pathKeys);

// The arguments argv[1..argc-1], converted from the locale's character set to CP850.
std::vector<std::string> Cp850Arguments(int argc, char** argv, Cp850Conversion& conversion);

}  // namespace quorbix

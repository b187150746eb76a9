// The command tail: read, split into the ArgumentTable, and applied as options.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "state/run_state.h"

namespace quorbix {

// The command tail as the program sees it: leading blanks skipped, cut at the first CR or NUL,
// a to z upper-cased, trailing blanks kept.
std::string ReadCommandTail(std::string_view raw);

// The position of the first blank at or after `from`, or of the last character when none
// follows. Positions count from 0.
std::size_t FindNextSpace(std::string_view text, std::size_t from);
// The position of the first "=", or npos.
std::size_t FindEquals(std::string_view text);

// Fills the ArgumentTable anew from the command tail; a 26th argument throws.
void SplitCommandLine(RunState& state);
// Applies the options NP, R, M, P and HTML of the ArgumentTable to RunSettings.
void ApplyOptions(RunState& state);

}  // namespace quorbix

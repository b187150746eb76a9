// The command tail: read, split into the ArgumentTable, and applied as options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fixed_table.h"
#include "base/limits.h"
#include "state/run_context.h"
#include "state/run_values.h"

namespace quorbix {

struct ArgumentRecord {
  std::string key;          // 80 characters
  std::string value;        // 80 characters
  std::string text;         // the argument as typed, without blanks: for diagnostics
  bool valueGiven = false;  // an "=" follows the key
  bool cut = false;         // the key or the value was longer than its 80 characters
};

// Command-line arguments from index 1; index 0 is never used.
struct ArgumentTable {
  FixedTable<ArgumentRecord, kMaxArguments + 1> records;
  std::int16_t argumentCount = 0;
};

// The command tail as the program sees it: leading blanks skipped, cut at the first CR or NUL,
// a to z upper-cased, trailing blanks kept.
std::string ReadCommandTail(std::string_view raw);

// The position of the first blank at or after `from`, or of the last character when none
// follows. Positions count from 0.
std::size_t FindNextSpace(std::string_view text, std::size_t from);
// The position of the first "=", or npos.
std::size_t FindEquals(std::string_view text);

// The arguments of the command tail as the platform handed it over; a 26th throws
// LimitExceeded.
ArgumentTable SplitCommandLine(std::string_view commandTail);
// The game directory the first argument names, ending in a backslash.
std::string GameDirectoryOf(const ArgumentTable& arguments);
// Applies the options of the table (state/option_table.h) over `settings`, in their order. A
// warning for an argument after the first that is no option (it does nothing), an option of a
// value given without one, and a game directory or value cut at 80 characters.
void ApplyOptions(const ArgumentTable& arguments, RunSettings& settings, RunContext& context);

}  // namespace quorbix

// The command tail: read, split into the ArgumentTable, and applied as options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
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
  std::string typedKey;     // the key as typed (its case kept), trimmed, without "/" or "-"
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
// The game directory the first argument names, ending in a backslash: its first 80 characters
// and the backslash, which a folder of exactly 80 characters keeps.
std::string GameDirectoryOf(const ArgumentTable& arguments);
// The game directory as the user typed it (its case kept), cut at 80 characters as
// GameDirectoryOf cuts it, without the backslash appended: for diagnostics.
std::string TypedGameDirectory(const ArgumentTable& arguments);
// The warning for a game directory cut at 80 characters, with the way out: `cd` there and give
// `.`. Given before the directory is looked at.
void WarnOfCutGameDirectory(const ArgumentTable& arguments, RunContext& context);
// Applies the options of the table (state/option_table.h) over `settings` (the configuration
// file's), in their order. A warning for an argument after the first that is no option (it does
// nothing), a first argument that is also an option, an option of a value given without one or
// cut at 80 characters, and a number that is none (naming the setting it overrides).
void ApplyOptions(const ArgumentTable& arguments, RunSettings& settings, RunContext& context);
// `text` (a DOS path or a part of one, upper-cased where it came from the command tail) as the
// user typed it: its first occurrence, letter case aside, in the typed command tail or in one of
// `settingTexts` (values as QUORBIX.INI gave them); `text` itself when it is in none.
std::string TypedSpelling(const RunContext& context, std::string_view text,
                          std::initializer_list<std::string_view> settingTexts = {});
// The advice for path settings that separate folders with "/", which a DOS path does not: one
// diagnostic for each whose folder, so read, does not exist (the run would fail on it).
void AdviseBackslashes(RunContext& context, const RunSettings& settings);
// "/NP=, /R=, ... y /ESTRICTO": every command-line option as it is written, from the table.
std::string CommandOptionList();

}  // namespace quorbix

// Every option of a run, in one table: its command-line key, its key in the settings part of
// QUORBIX.INI, its kind and what it sets. The command line, the settings reader, the help and
// the tests all read this table; adding an option is one row here plus the code of its effect.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/run_values.h"

namespace quorbix {

// How an option is written and what its value is.
enum class OptionKind {
  kFlag,      // on the command line a key whose value is ignored; in the file KEY=SI
  kValue,     // a text value: /KEY=value, KEY=value
  kPath,      // a DOS path value
  kNumber,    // a number value
  kRaceName,  // the file's RAZAn= keys, n from 1 to 11; not on the command line
};

struct OptionRow {
  // The command-line key without its "/" ("NP"); empty for an option of the file alone.
  std::string_view commandKey;
  // The settings key as it begins a blank-free line ("NOMPARTIDA=", "HTML=SI"); for kRaceName
  // the key's stem ("RAZA"). Empty for an option of the command line alone.
  std::string_view settingsKey;
  OptionKind kind;
  // Sets what the option sets from its value: the rest of the file's 80-character field after
  // the key (trailing blanks included), or the command line's value without its blanks. A flag
  // ignores it; a race name's key tells the race (see ApplyRaceName).
  void (*apply)(RunSettings& settings, std::string_view value);
  // What the option does, one line of Spanish for the help (UTF-8 here, like every literal),
  // marked TextId: the help shows it through Text.
  std::string_view meaning;
  // How the help writes the value ("nombre", "archivo"), marked as `meaning`; empty for a flag.
  std::string_view valueName;
  // For a kPath row, the setting its value sets; null for every other kind.
  std::string RunSettings::*path = nullptr;
};

// The rows, in the order the help and the warnings list them.
std::span<const OptionRow> OptionTable();

// The row whose command-line key is `key` (upper case, without "/"), or nullptr.
const OptionRow* FindCommandOption(std::string_view key);

// The command-line keys of the path options ("R", "M", "HIST"), in the table's order: the host
// lets their values be typed with its own separator.
std::vector<std::string_view> CommandPathKeys();

// Sets race `race`'s name from a RAZAn= line.
void ApplyRaceName(RunSettings& settings, int race, std::string_view value);

}  // namespace quorbix

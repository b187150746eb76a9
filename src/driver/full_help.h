// The full help of --help and -h: every way to call the program, every option of the option
// table with its settings key and meaning, the exit statuses and examples. (/? keeps the short
// DOS screen.)
#pragma once

#include <span>
#include <string>
#include <vector>

#include "state/option_table.h"

namespace quorbix {

// How the help writes an option on the command line ("/NP=nombre", "/HTML"); empty for an
// option of the settings alone.
std::string CommandLineForm(const OptionRow& option);
// How the help writes an option's settings line ("NOMPARTIDA=nombre", "HTML=SI",
// "RAZAn=nombre"); empty for an option of the command line alone.
std::string SettingsForm(const OptionRow& option);

// The help's lines, CP850, each at most 79 characters wide.
std::vector<std::string> FullHelpLines(std::span<const OptionRow> options);

}  // namespace quorbix

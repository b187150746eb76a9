// The full help of --help and -h: every way to call the program, every option with its
// settings key and meaning, the exit statuses and examples. (/? keeps the short DOS screen.)
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorbix {

// One row of the option list: how the option is written on the command line (empty for a
// settings key alone), its QUORBIX.INI key (empty for none), and a one-line meaning. UTF-8.
struct HelpOption {
  std::string_view commandLine;
  std::string_view setting;
  std::string_view meaning;
};

// The help's lines, CP850, each at most 79 characters wide.
std::vector<std::string> FullHelpLines(std::span<const HelpOption> options);

// Every option and settings key, in the order the help lists them.
std::span<const HelpOption> HelpOptions();

}  // namespace quorbix

// The language of a run's texts, from its three places: /IDIOMA= on the command line, IDIOMA= in
// QUORBIX.INI and the host's QUORBIX_IDIOMA, in that order of precedence.
#pragma once

#include <string>
#include <string_view>

#include "base/message_catalogue.h"
#include "driver/command_line.h"

namespace quorbix {

struct LanguageChoice {
  const LanguageRow* language = nullptr;  // never null
  // The value that decided when no language has it (the texts are then Spanish); else empty.
  std::string unknownValue;
};

// The first of `commandLine`, `settings` and `environment` that is not blank decides, in any
// case and without its blanks; none, Spanish.
LanguageChoice ChooseLanguage(std::string_view commandLine, std::string_view settings,
                              std::string_view environment);

// The value of the command line's last /IDIOMA=, or empty.
std::string CommandLineLanguage(const ArgumentTable& arguments);

// The warning of an unknown language value (CP850).
std::string UnknownLanguageText(std::string_view value);

}  // namespace quorbix

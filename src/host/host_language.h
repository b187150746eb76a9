// The language of what a host says before the run chooses one: the host's default.
#pragma once

#include <string_view>

namespace quorbix {

// Makes the language `value` of QUORBIX_IDIOMA names the language in use (Spanish for none or an
// unknown one, which the run itself warns of): the host's warnings about the command line come
// before the run reads its options and the game's settings.
void UseHostLanguage(std::string_view value);

}  // namespace quorbix

// QUORBIX_IDIOMA, read alike on every host: its value is a language code in ASCII.
#include <cstdlib>

#include "platform/host.h"

namespace quorbix {

std::string Host::LanguageVariable() {
  const char* value = std::getenv("QUORBIX_IDIOMA");
  return value != nullptr ? value : "";
}

}  // namespace quorbix

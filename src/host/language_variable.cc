// QUORBIX_IDIOMA, read alike on every host: its value is a language code in ASCII.
#include <cstdlib>

#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "host/host_language.h"
#include "platform/host.h"

namespace quorbix {

std::string Host::LanguageVariable() {
  const char* value = std::getenv("QUORBIX_IDIOMA");
  return value != nullptr ? value : "";
}

void UseHostLanguage(std::string_view value) {
  const LanguageRow* language = FindLanguage(UpperCase(TrimSpaces(value)));
  UseLanguage(language != nullptr ? *language : SourceLanguage());
}

}  // namespace quorbix

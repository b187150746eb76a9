#include "report/xml_text.h"

#include "base/utf8_text.h"

namespace quorbix {

std::string ToXmlText(std::string_view cp850) {
  std::string escaped;
  escaped.reserve(cp850.size());
  for (const char c : cp850) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default: {
        const auto code = static_cast<unsigned char>(c);
        escaped.push_back(code < 32 || code == 127 ? '?' : c);
      }
    }
  }
  return Cp850ToUtf8(escaped, false);
}

}  // namespace quorbix

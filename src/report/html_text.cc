#include "report/html_text.h"

namespace quorbix {

void AppendHtmlText(std::string& out, std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  const std::string_view trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
  for (const char c : trimmed) {
    const auto byte = static_cast<unsigned char>(c);
    bool replaced = false;
    // Every entity's byte is above 0x7F.
    if (byte >= 0x80) {
      for (const HtmlEntity& entity : HtmlEntityTable) {
        if (entity.byte == byte) {
          out += entity.reference;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out.push_back(c);
  }
}

std::string ToHtmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlText(out, text);
  return out;
}

}  // namespace quorbix

#include "report/html_text.h"

#include "base/text_helpers.h"

namespace quorbix {

std::string ToHtmlText(std::string_view text) {
  const std::string trimmed = TrimSpaces(text);
  std::string out;
  out.reserve(trimmed.size());
  for (const char c : trimmed) {
    const auto byte = static_cast<unsigned char>(c);
    bool replaced = false;
    for (const HtmlEntity& entity : HtmlEntityTable) {
      if (entity.byte == byte) {
        out += entity.reference;
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(c);
  }
  return out;
}

}  // namespace quorbix

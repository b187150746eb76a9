#include "report/html_text.h"

#include "base/text_helpers.h"

namespace quorbix {

void AppendHtmlText(std::string& out, std::string_view text) {
  const std::string_view trimmed = TrimmedView(text);
  // Runs of bytes without a reference go over whole. Every entity's byte is above 0x7F.
  std::size_t start = 0;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const auto byte = static_cast<unsigned char>(trimmed[i]);
    if (byte < 0x80) continue;
    for (const HtmlEntity& entity : HtmlEntityTable) {
      if (entity.byte == byte) {
        out.append(trimmed.substr(start, i - start));
        out += entity.reference;
        start = i + 1;
        break;
      }
    }
  }
  out.append(trimmed.substr(start));
}

std::string ToHtmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlText(out, text);
  return out;
}

}  // namespace quorbix

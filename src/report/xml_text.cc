#include "report/xml_text.h"

#include "base/cp850_code_points.h"
#include "base/utf8_text.h"

namespace quorbix {

void AppendXmlText(std::string& out, std::string_view cp850) {
  for (const char c : cp850) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default: {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x80)
          AppendUtf8(out, kCp850HighCodePoints[code - 0x80]);
        else
          out.push_back(code < 32 || code == 127 ? '?' : c);
      }
    }
  }
}

std::string ToXmlText(std::string_view cp850) {
  std::string text;
  text.reserve(cp850.size());
  AppendXmlText(text, cp850);
  return text;
}

}  // namespace quorbix

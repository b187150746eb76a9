/*
 * Writes CP850 text as UTF-8 by looking up each high byte's code point and handing it to a general
 * encoder, which picks one to four bytes by the size of the code point.
 */
#include "base/cp850_utf8.h"

#include "base/cp850_code_points.h"

namespace quorbix {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // Twelve, six and six bits: U+2591 becomes E2 96 91.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Cp850ToUtf8(std::string_view cp850) {
  std::string out;
  // Only a first guess: three-byte characters can still make the string grow.
  out.reserve(cp850.size() * 2);
  for (const char byte : cp850) {
    const auto code = static_cast<unsigned char>(byte);
    AppendUtf8(out, code < 0x80 ? char32_t{code} : kCp850HighCodePoints[code - 0x80]);
  }
  return out;
}

}  // namespace quorbix

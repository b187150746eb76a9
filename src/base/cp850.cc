/*
 * Turns CP850 bytes into UTF-8: ASCII is copied, and each byte from 0x80 up is looked up as a code
 * point and written in two or three bytes.
 */
#include "base/cp850.h"

namespace quorbix {

std::string Utf8FromCp850(std::string_view cp850) {
  std::string out;
  out.reserve(cp850.size() * 2);
  for (const char c : cp850) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
      continue;
    }
    const char32_t point = kCp850HighCodePoints[byte - 0x80];
    if (point < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (point >> 12)));
      out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    }
    // Both forms end here: U+00F1 gives C3 B1.
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
  return out;
}

}  // namespace quorbix

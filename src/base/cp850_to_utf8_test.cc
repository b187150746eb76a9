#include <gtest/gtest.h>

#include <string>

#include "base/cp850.h"
#include "base/utf8_text.h"

namespace quorbix {
namespace {

TEST(Cp850ToUtf8, KeepsAsciiAndConvertsEveryHighByte) {
  EXPECT_EQ(Cp850ToUtf8("Fed, \"1\"\t", false), "Fed, \"1\"\t");
  EXPECT_EQ(Cp850ToUtf8(Cp850("Pájaro Orión ñ ¿¡ ü"), false), "Pájaro Orión ñ ¿¡ ü");
  EXPECT_EQ(Cp850ToUtf8("\xb0\xff\x9f", false),
            "\u2591\u00a0\u0192");  // three-byte, two-byte forms
  // Every byte round-trips through the compile-time conversion of the same characters.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string utf8 = Cp850ToUtf8(std::string(1, static_cast<char>(byte)), false);
    std::size_t at = 0;
    EXPECT_EQ(cp850_detail::EncodeCp850(cp850_detail::DecodeUtf8(utf8.c_str(), at)), byte);
    EXPECT_EQ(at, utf8.size());
  }
}

TEST(Cp850ToUtf8, EveryByteAtEveryPlaceOfALongerText) {
  // Plain text goes eight bytes at a time, and a short last stretch overlaps the one before:
  // each byte must be found wherever it stands, in a text of any length, up to several words.
  for (int byte = 0; byte <= 0xFF; ++byte) {
    for (const bool glyphs : {false, true}) {
      const std::string one = Cp850ToUtf8(std::string(1, static_cast<char>(byte)), glyphs);
      for (std::size_t size = 1; size <= 40; ++size) {
        for (std::size_t at = 0; at < size; ++at) {
          std::string text(size, 'a');
          text[at] = static_cast<char>(byte);
          const std::string expected = std::string(at, 'a') + one + std::string(size - 1 - at, 'a');
          ASSERT_EQ(Cp850ToUtf8(text, glyphs), expected) << byte << " at " << at << " of " << size;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorbix

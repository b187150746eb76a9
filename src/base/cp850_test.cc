#include "base/cp850.h"

#include <gtest/gtest.h>

#include <string>

namespace quorbix {
namespace {

TEST(Cp850, Utf8FromCp850KeepsAsciiAndConvertsEveryHighByte) {
  EXPECT_EQ(Utf8FromCp850("Fed, \"1\"\t"), "Fed, \"1\"\t");
  EXPECT_EQ(Utf8FromCp850(Cp850("Pájaro Orión ñ ¿¡ ü")), "Pájaro Orión ñ ¿¡ ü");
  EXPECT_EQ(Utf8FromCp850("\xb0\xff\x9f"), "\u2591\u00a0\u0192");  // three-byte, two-byte forms
  // Every byte round-trips through the compile-time conversion of the same characters.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string utf8 = Utf8FromCp850(std::string(1, static_cast<char>(byte)));
    std::size_t at = 0;
    EXPECT_EQ(cp850_detail::EncodeCp850(cp850_detail::DecodeUtf8(utf8.c_str(), at)), byte);
    EXPECT_EQ(at, utf8.size());
  }
}

}  // namespace
}  // namespace quorbix

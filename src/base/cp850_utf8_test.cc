#include "base/cp850_utf8.h"

#include <gtest/gtest.h>

#include "base/cp850.h"

namespace quorbix {
namespace {

TEST(Cp850ToUtf8, GivesBackTheUtf8TheProgramsLiteralsWereWrittenIn) {
  // Cp850() turns a UTF-8 literal into CP850 at compile time: the conversion must undo it,
  // for letters of one, two and three UTF-8 bytes.
  constexpr auto kText = Cp850("Batalla de Orión: ¿Ñandú? ░▒▓ ■ ı ƒ");
  EXPECT_EQ(Cp850ToUtf8(kText), "Batalla de Orión: ¿Ñandú? ░▒▓ ■ ı ƒ");
}

TEST(Cp850ToUtf8, ConvertsEveryHighByteAndLeavesAsciiAlone) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  const std::string utf8 = Cp850ToUtf8(all);
  EXPECT_EQ(utf8.substr(0, 128), all.substr(0, 128));
  // 0x80 is Ç (C3 87), 0xFF the no-break space (C2 A0), 0xB0 ░ (E2 96 91).
  EXPECT_EQ(utf8.substr(128, 2), "\xC3\x87");
  EXPECT_EQ(utf8.substr(utf8.size() - 2), "\xC2\xA0");
  EXPECT_NE(utf8.find("\xE2\x96\x91"), std::string::npos);
}

TEST(AppendUtf8, WritesEachLength) {
  std::string out;
  for (const char32_t c : {U'A', U'\u00F1', U'\u2591', U'\U0001F600'}) AppendUtf8(out, c);
  EXPECT_EQ(out, "A\xC3\xB1\xE2\x96\x91\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace quorbix

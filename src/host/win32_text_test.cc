// Windows' own code page 850 against the program's table, both ways, and what it lacks.
#include "host/win32_text.h"

#include <gtest/gtest.h>

#include "base/cp850.h"

namespace quorbix {
namespace {

TEST(Win32Text, CodePage850AgreesWithTheProgramsTable) {
  for (std::size_t k = 0; k < kCp850HighCodePoints.size(); ++k) {
    const std::string byte(1, static_cast<char>(0x80 + k));
    const std::wstring wide = Cp850ToWide(byte);
    ASSERT_EQ(wide.size(), 1u) << k;
    EXPECT_EQ(static_cast<char32_t>(wide[0]), kCp850HighCodePoints[k]) << std::hex << 0x80 + k;
    EXPECT_EQ(WideToCp850(wide), byte);
  }
  EXPECT_EQ(WideToCp850(L"Sector 7\r\n"), "Sector 7\r\n");
}

TEST(Win32Text, WhatCodePage850LacksBecomesAQuestionMark) {
  // No look-alikes: a macron a, the euro sign, a Greek letter and an emoji (two UTF-16 units).
  EXPECT_EQ(WideToCp850(L"\u0101\u20ac\u03b2\U0001F600x"), "????x");
  EXPECT_EQ(WideToCp850(L"\xd800\xdc00\xdc00"), "??");  // a pair, then a lone low surrogate
}

TEST(Win32Text, Utf8ForRedirectedOutput) {
  static constexpr auto kAccents = Cp850("Número ó ñ ¿");
  EXPECT_EQ(Cp850ToUtf8(kAccents.view()), "Número ó ñ ¿");
  EXPECT_EQ(Cp850ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(Cp850ToUtf8(""), "");
}

}  // namespace
}  // namespace quorbix

#include "host/posix_charset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "testing/posix_test_directory.h"

namespace quorbix {
namespace {

TEST(Cp850Conversion, BetweenCp850AndUtf8) {
  LocaleForTest locale("C.UTF-8");
  Cp850Conversion conversion("UTF-8");
  // n tilde, u acute and a box corner: 0xA4, 0xA3, 0xC9 in CP850.
  EXPECT_EQ(conversion.FromCp850("\xa4"
                                 "and\xa3 \xc9"),
            "\xc3\xb1"
            "and\xc3\xba \xe2\x95\x94");
  EXPECT_EQ(conversion.ToCp850("\xc3\xb1"
                               "and\xc3\xba \xe2\x95\x94"),
            "\xa4"
            "and\xa3 \xc9");
  // The euro sign (three bytes) and a two-character CJK word are missing from CP850: one "?"
  // for each whole character. Invalid and truncated bytes become "?" too.
  EXPECT_EQ(conversion.ToCp850("1\xe2\x82\xac"
                               "2\xe6\x97\xa5\xe6\x9c\xac"
                               "3"),
            "1?2??3");
  EXPECT_EQ(conversion.ToCp850("a\xff"
                               "b\xc3"),
            "a?b?");
}

// UTF-8 as one code point's bytes.
std::string Utf8Of(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
  }
  if (code >= 0x80) out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  return out;
}

// A UTF-8 host converts from the code page's own table: the same bytes iconv gives, a "?" for
// each character iconv cannot convert.
TEST(Cp850Conversion, Utf8ToCp850AgreesWithIconv) {
  LocaleForTest locale("C.UTF-8");
  Cp850Conversion conversion("UTF-8");
  const iconv_t iconvToCp850 = iconv_open("CP850", "UTF-8");
  ASSERT_NE(iconvToCp850, reinterpret_cast<iconv_t>(-1));
  for (char32_t code = 1; code < 0x11000; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    std::string input = Utf8Of(code);
    char converted = '?';
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = &converted;
    std::size_t outLeft = 1;
    iconv(iconvToCp850, nullptr, nullptr, nullptr, nullptr);
    if (iconv(iconvToCp850, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
      converted = '?';
    }
    ASSERT_EQ(conversion.ToCp850(input), std::string(1, converted))
        << "U+" << std::hex << static_cast<std::uint32_t>(code);
  }
  iconv_close(iconvToCp850);
  // Faulty text keeps iconv's way: one "?" for each byte that begins no character.
  EXPECT_EQ(conversion.ToCp850("\xed\xa0\x80x\xc0\xaf\xf5\x80"), "???x????");
}

TEST(Cp850Conversion, HostSetWithoutAccentsGivesQuestionMarks) {
  LocaleForTest locale("C");
  Cp850Conversion conversion("ANSI_X3.4-1968");
  EXPECT_EQ(conversion.FromCp850("Versi\xa2n 1"), "Versi?n 1");
  EXPECT_EQ(conversion.ToCp850("caf\xc3\xa9"), "caf??");
}

TEST(Cp850Conversion, TheCAndPosixLocalesAreTakenAsUtf8) {
  for (const char* name : {"C", "POSIX"}) {
    LocaleForTest locale(name);
    EXPECT_EQ(LocaleCodeset(), "UTF-8") << name;
    Cp850Conversion conversion(LocaleCodeset());
    EXPECT_EQ(conversion.FromCp850("Versi\xa2n"), "Versi\xc3\xb3n") << name;
    EXPECT_EQ(conversion.ToCp850("caf\xc3\xa9 \xe2\x82\xac"), "caf\x82 ?") << name;
  }
}

TEST(Cp850Conversion, ControlCodesReachATerminalAsGlyphs) {
  LocaleForTest locale("C.UTF-8");
  Cp850Conversion utf8("UTF-8");
  EXPECT_EQ(utf8.ForTerminal("\x1b]0;x\x07\t\x7f"), "\xe2\x86\x90]0;x\xe2\x80\xa2\t\xe2\x8c\x82");
  EXPECT_EQ(utf8.FromCp850("\x1b"), "\x1b");  // file names keep their bytes
  // Through iconv: a glyph the host set has, and one it lacks.
  Cp850Conversion latin1("ISO-8859-1");
  EXPECT_EQ(latin1.ForTerminal("\xa4\x14\x1b!\xa4"), "\xf1\xb6?!\xf1");
}

TEST(Cp850Conversion, WithoutIconvSupportOnlyAsciiPasses) {
  LocaleForTest locale("C.UTF-8");
  Cp850Conversion conversion("NO-SUCH-CHARSET");
  EXPECT_EQ(conversion.FromCp850("Versi\xa2n"), "Versi?n");
  EXPECT_EQ(conversion.ToCp850("caf\xc3\xa9!"), "caf?!");
}

}  // namespace
}  // namespace quorbix

namespace quorbix {
namespace {

TEST(Cp850Conversion, NamesOfUtf8InEitherSpelling) {
  for (const char* name : {"UTF-8", "utf8", "Utf_8"}) EXPECT_TRUE(IsUtf8Codeset(name)) << name;
  for (const char* name : {"ISO-8859-1", "ANSI_X3.4-1968", "", "UTF-16"}) {
    EXPECT_FALSE(IsUtf8Codeset(name)) << name;
  }
}

}  // namespace
}  // namespace quorbix

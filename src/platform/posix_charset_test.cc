#include "platform/posix_charset.h"

#include <gtest/gtest.h>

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

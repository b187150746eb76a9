// The command tail taken from the raw Windows command line.
#include "host/win32_command_tail.h"

#include <gtest/gtest.h>

namespace quorbix {
namespace {

TEST(Win32CommandTail, TextAfterTheProgramName) {
  struct Case {
    std::wstring_view commandLine;
    std::wstring_view tail;
  };
  const Case cases[] = {
      {L"quorbix", L""},
      {L"quorbix ", L""},
      {L"quorbix juego /R=a\\b.txt", L"juego /R=a\\b.txt"},
      {L"quorbix  juego  /P=5 ", L" juego  /P=5 "},  // blanks as typed
      {L"quorbix\tjuego", L"juego"},
      {L"C:\\JUEGOS\\QUORBIX.EXE /?", L"/?"},
      {L"\"C:\\Program Files\\Quorbix\\quorbix.exe\" juego", L" juego"},
      {L"\"C:\\dir with blank\\quorbix.exe\"/?", L"/?"},  // the closing quote ends the name
      {L"\"C:\\no closing quote juego", L""},
      {L"quorbix \"juego con blancos\" /NP=\"x\"",
       L"\"juego con blancos\" /NP=\"x\""},  // quotes stay
  };
  for (const Case& c : cases) {
    // The failure message narrows each wchar_t to a char, which stays readable because the rows
    // hold only ASCII.
    EXPECT_EQ(TailAfterProgramName(c.commandLine), c.tail)
        << std::string(c.commandLine.begin(), c.commandLine.end());
  }
}

TEST(Win32CommandTail, ArgumentsWithCharactersCp850Lacks) {
  // U+03A9 and U+2126 have no place in CP850, while the letters of the third and fourth arguments
  // do. The second expected text has lost its quotes but kept the blank they grouped.
  EXPECT_EQ(ArgumentsOutsideCp850(L"\u03A9mega /R=\"a b\u2126.txt\" cañón /NP=\u00BFQu\u00E9?"),
            (std::vector<std::wstring>{L"\u03A9mega", L"/R=a b\u2126.txt"}));
  // Beyond U+FFFF a character is a surrogate pair in UTF-16, and the pair has to come back whole
  // from UTF-8.
  EXPECT_EQ(ArgumentsOutsideCp850(L"juego \U0001F600"), std::vector<std::wstring>{L"\U0001F600"});
  EXPECT_TRUE(ArgumentsOutsideCp850(L"").empty());
}

}  // namespace
}  // namespace quorbix

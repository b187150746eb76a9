/*
 * Checks the rewriting and joining by a table of argument lists, then the whole way from argv
 * bytes to a CP850 tail. Both use the keys of CommandPathKeys, so a change to that list can change
 * the expected tails.
 */
#include "host/posix_command_tail.h"

#include <gtest/gtest.h>

#include "state/option_table.h"
#include "testing/posix_test_directory.h"

namespace quorbix {
namespace {

TEST(CommandTail, RewritesPosixPathsAndJoins) {
  // HISTX and HIS beside HIST show that a key must match whole, not by its beginning, and "M=/c"
  // that the prefix may be absent.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, ""},
      {{"/?"}, "/?"},
      {{"/H"}, "/H"},
      {{"/h"}, "/h"},
      {{"/?", ""}, "/? "},  // a trailing empty argument: not the help form
      {{"/hh"}, "\\hh"},
      {{"/home/ana/juego/"}, "\\home\\ana\\juego\\"},
      {{"juego/partida", "/R=out/result.txt", "-m=mapas/xy.dat", "r=a/b", "M=/c"},
       "juego\\partida /R=out\\result.txt -m=mapas\\xy.dat r=a\\b M=\\c"},
      {{"g", "/NP=a/b", "/HTML", "/P=5/2", "/RM=a/b", "//R=a/b", "/R", "/R="},
       "g /NP=a/b /HTML /P=5/2 /RM=a/b //R=a/b /R /R="},
      {{"", "", "/R=x"}, "  /R=x"},
      {{"g", "/HIST=../h.csv", "-hist=/a/b", "/HISTX=a/b", "/HIS=a/b"},
       "g /HIST=..\\h.csv -hist=\\a\\b /HISTX=a/b /HIS=a/b"},
  };
  for (const auto& [arguments, expected] : cases) {
    EXPECT_EQ(JoinCommandTail(arguments, CommandPathKeys()), expected) << expected;
  }
}

TEST(CommandTail, ConvertsArgumentsToCp850) {
  LocaleForTest locale("C.UTF-8");
  Cp850Conversion conversion("UTF-8");
  std::string program = "quorbix", directory = "caf\xc3\xa9/x",
              map = "/M=\xc3\xb1/\xe2\x82\xac.dat";
  char* argv[] = {program.data(), directory.data(), map.data(), nullptr};
  // The program's name is left out, and the euro sign's three bytes become one "?" without
  // disturbing the slash before them.
  EXPECT_EQ(JoinCommandTail(Cp850Arguments(3, argv, conversion), CommandPathKeys()),
            "caf\x82\\x /M=\xa4\\?.dat");
}

}  // namespace
}  // namespace quorbix

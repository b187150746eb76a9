/*
 * Checks the path from a raw command tail to changed settings, mostly with tables of tails and the
 * results expected of them. A fixture splits the tail as it is built, and applying the options is
 * a separate step, so a test can look at the split alone or put file settings in place first.
 * Warnings are compared as whole texts and in order, so a reworded, extra or missing one fails.
 * Failures are checked too, both while splitting and while applying.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp850.h"
#include "base/text_helpers.h"
#include "state/error_blocks.h"
#include "testing/run_data.h"

namespace quorbix {
namespace {

// The command tail split, and applied over empty settings.
struct Fixture : testing::TestServices {
  // The records hold their own strings, so nothing refers to `tail` once the constructor ends. A
  // tail with too many arguments throws here, before the test body has a fixture.
  explicit Fixture(std::string tail) : arguments(SplitCommandLine(tail)) {}
  // Kept apart from the constructor because ApplyOptions starts from the values already in
  // `settings`: a test that plays the configuration file sets them before this call.
  void Apply() { ApplyOptions(arguments, settings, context); }
  ArgumentTable arguments;
  RunSettings settings;
};

// Trims the blanks that pad keys and values to 80 characters, so padding and exact width can't be
// checked through it. An empty argument stays in the list as a pair of empty strings.
std::vector<std::pair<std::string, std::string>> Arguments(const ArgumentTable& arguments) {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 1; i <= arguments.argumentCount; ++i) {
    out.emplace_back(TrimSpaces(arguments.records[i].key), TrimSpaces(arguments.records[i].value));
  }
  return out;
}

TEST(CommandLine, ReadCommandTail) {
  EXPECT_EQ(ReadCommandTail("   c:\\juego /np=x  "), "C:\\JUEGO /NP=X  ");
  EXPECT_EQ(ReadCommandTail("a\rb"), "A");
  // The explicit length of 3 keeps the NUL and the "b" in the string; built from the literal alone
  // it would end at "a" and never reach the cut.
  EXPECT_EQ(ReadCommandTail(std::string("a\0b", 3)), "A");
  // Bytes outside a to z must pass unchanged: the two accented CP850 letters keep their case and
  // only the z is raised.
  EXPECT_EQ(ReadCommandTail("\xa4\x87z"), "\xa4\x87Z");
  EXPECT_EQ(ReadCommandTail("    "), "");
}

TEST(CommandLine, SplitsIntoKeysAndValues) {
  using Args = std::vector<std::pair<std::string, std::string>>;
  // Each argument takes the one blank after it. In "X   " the first ends at index 1, then the
  // blanks at 2 and 3 each make an empty argument, three in all, while "X " gives just one. Only
  // one leading mark is removed, so "//NP" keeps a slash, and only the first "=" splits, so
  // "C:\A=B.TXT" stays whole as a value.
  const std::vector<std::pair<std::string, Args>> cases = {
      {"", {}},
      {"C:\\JUEGO", {{"C:\\JUEGO", ""}}},
      {"C:\\JUEGO /NP=MI_PARTIDA /HTML", {{"C:\\JUEGO", ""}, {"NP", "MI_PARTIDA"}, {"HTML", ""}}},
      {"X NP=A -NP=B /NP=C //NP=D",
       {{"X", ""}, {"NP", "A"}, {"NP", "B"}, {"NP", "C"}, {"/NP", "D"}}},
      {"X /NP:X", {{"X", ""}, {"NP:X", ""}}},
      {"X /R=C:\\A=B.TXT", {{"X", ""}, {"R", "C:\\A=B.TXT"}}},
      {"X  Y", {{"X", ""}, {"", ""}, {"Y", ""}}},
      {"X   ", {{"X", ""}, {"", ""}, {"", ""}}},
      {"X ", {{"X", ""}}},
      {"-C:\\JUEGO", {{"C:\\JUEGO", ""}}},
      {"C:\\A=B", {{"C:\\A", "B"}}},
      {"X /P=", {{"X", ""}, {"P", ""}}},
      {"X - /", {{"X", ""}, {"", ""}, {"", ""}}},
  };
  for (const auto& [tail, expected] : cases) {
    Fixture f(tail);
    EXPECT_EQ(Arguments(f.arguments), expected) << "tail \"" << tail << "\"";
  }
}

TEST(CommandLine, KeysAndValuesAreCutAtEightyCharacters) {
  Fixture f("X /R=" + std::string(100, 'A'));
  // Compared untrimmed, unlike in the tables: the value must fill its field exactly, and the
  // one-letter key below must be padded to the same width.
  EXPECT_EQ(f.arguments.records[2].value, std::string(80, 'A'));
  EXPECT_EQ(f.arguments.records[1].key.size(), 80u);
}

// What the cuts and a missing value are warned of; a flag wants no value, and /HIST= without one
// is how a history of the file is cancelled.
TEST(CommandLine, IncompleteOptionsAreWarnedOf) {
  // Exactly the width of the field, so it is accepted without a warning; the "B" added in a later
  // row makes the 81st character.
  const std::string cut(80, 'A');
  struct Case {
    std::string tail;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"X /HIST", {Cp850("la opción /HIST no lleva valor: se escribe /HIST=archivo").str()}},
      {"X /P", {Cp850("la opción /P no lleva valor: se escribe /P=número").str()}},
      {"X /HIST= /NP=A /HTML /CSV=SI /R=" + cut, {}},
      {"X /R=" + cut + "B",
       {Cp850("el valor de /R= tiene más de 80 caracteres y se toma cortado: ").str() + cut}},
      {std::string(79, 'D'), {}},  // with its backslash, 80 characters
      {std::string(79, 'D') + "\\", {}},
      {std::string(80, 'D'), {}},  // kept whole, with its backslash after the 80th
  };
  for (const Case& c : cases) {
    Fixture f(c.tail);
    f.Apply();
    // ApplyOptions only calls context.Warn, and each warning is expected in both places: among the
    // diagnostics and in the context's own list.
    EXPECT_EQ(f.diagnostics.lines, c.warnings) << c.tail;
    EXPECT_EQ(f.context.warnings, c.warnings) << c.tail;
  }
}

// A folder of 80 characters is whole; past them it is cut, which is warned of first, with the
// way out.
TEST(CommandLine, TheGameDirectoryKeepsEightyCharactersAndItsBackslash) {
  for (const std::size_t length : {79u, 80u, 81u}) {
    Fixture f(std::string(length, 'd'));
    EXPECT_EQ(GameDirectoryOf(f.arguments),
              std::string(std::min<std::size_t>(length, 80), 'D') + "\\")
        << length;
    WarnOfCutGameDirectory(f.arguments, f.context);
    // The directory above is upper-cased, but the warning shows the typed lower case: first the 80
    // characters kept, then the full 81 to enter with cd.
    EXPECT_EQ(
        f.context.warnings,
        length <= 80
            ? std::vector<std::string>{}
            : std::vector<std::string>{Cp850("el directorio de la partida tiene más de 80 "
                                             "caracteres y se toma "
                                             "cortado: ")
                                           .str() +
                                       std::string(80, 'd') + "; para una partida en " +
                                       std::string(81, 'd') + ", entra en ella (cd " +
                                       std::string(81, 'd') + ") y da el directorio . (quorbix .)"})
        << length;
  }
}

// A first argument that is also an option is applied as one, and warned of; a number option's
// value that is no number is named, with the setting it overrides.
TEST(CommandLine, FolderNamedAsAnOptionAndNumbersThatAreNoneAreWarnedOf) {
  struct Case {
    std::string tail;
    std::int16_t fileNumber;
    std::vector<std::string> warnings;
  };
  // The setting named is the last one given: after /P=7, the bad /P=x overrides that and not
  // NUMPLAN=8. A value needs only to begin like a number, so 12abc and &H10 bring no warning.
  const std::vector<Case> cases = {
      {"html",
       0,
       {Cp850("el directorio de la partida html se toma también como la opción /HTML: para que "
              "sea solo el directorio, escríbelo ./html")
            .str()}},
      {"./html", 0, {}},
      {"X /P=abc",
       8,
       {Cp850("el valor abc de /P= no es un número y vale 0: deja sin efecto NUMPLAN=8 de "
              "QUORBIX.INI")
            .str()}},
      {"X /P=7 /P=x",
       8,
       {Cp850("el valor x de /P= no es un número y vale 0: deja sin efecto /P=7").str()}},
      {"X /P=abc", 0, {Cp850("el valor abc de /P= no es un número y vale 0").str()}},
      {"X /P=-3 /P=.5 /P=12abc /P=&H10 /P=0", 8, {}},
  };
  for (const Case& c : cases) {
    Fixture f(c.tail);
    // Must come before Apply, which notes a nonzero number from the file before it reads the
    // arguments; with 0 the warning names no overridden setting.
    f.settings.planetsToComplete = c.fileNumber;
    f.Apply();
    EXPECT_EQ(f.context.warnings, c.warnings) << c.tail;
  }
}

TEST(CommandLine, TwentyFiveArgumentsFitAndATwentySixthFails) {
  std::string tail = "X";
  // Adds 23 arguments to the X, 24 so far.
  for (int i = 2; i <= 24; ++i) tail += " A";
  tail.insert(1, " ");  // a double blank: one empty argument, 25 in all
  Fixture fits(tail);
  EXPECT_EQ(fits.arguments.argumentCount, 25);

  EXPECT_THROW(SplitCommandLine(tail + " B"), LimitExceeded);
}

TEST(CommandLine, AppliesOptions) {
  struct Case {
    std::string tail;
    std::string gameName;
    std::string reportPath;
    std::string mapPath;
    int planets;
    int html;
    int svg = 0;
  };
  // Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4. A later /P without a value
  // still applies and turns 9 into 0. Flags ignore their value, so /HTML=NO turns HTML on, and a
  // key must match whole, so /SVGA does nothing.
  const std::vector<Case> cases = {
      {"C:\\JUEGO /NP=MI_PARTIDA /HTML", "MI PARTIDA", "", "", 0, 1},
      {"X /SVG", "", "", "", 0, 0, 1},
      {"X -svg=NO /HTML", "", "", "", 0, 1, 1},
      {"X /SVGA", "", "", "", 0, 0, 0},
      {"X /np=Mi_Partida", "MI PARTIDA", "", "", 0, 0},
      {"X /NP=_", " ", "", "", 0, 0},
      {"X /P=7", "", "", "", 7, 0},
      {"X /P=2.5", "", "", "", 2, 0},
      {"X /P=3.5", "", "", "", 4, 0},
      {"X /P=12ABC", "", "", "", 12, 0},
      {"X /P=-3", "", "", "", -3, 0},
      {"X /P=&HFF", "", "", "", 255, 0},
      {"X /P=9 /P=ABC", "", "", "", 0, 0},
      {"X /P=9 /P", "", "", "", 0, 0},
      {"X /R=C:\\A=B.TXT /M=D:\\MAPAS\\", "", "C:\\A=B.TXT", "D:\\MAPAS\\", 0, 0},
      {"X /HTML=NO", "", "", "", 0, 1},
      {"HTML", "", "", "", 0, 1},
      {"X /NP:X /Q=1", "", "", "", 0, 0},
  };
  for (const Case& c : cases) {
    Fixture f(c.tail);
    f.Apply();
    const RunSettings& s = f.settings;
    EXPECT_EQ(s.gameName, c.gameName) << c.tail;
    EXPECT_EQ(s.reportPath, c.reportPath) << c.tail;
    EXPECT_EQ(s.mapPath, c.mapPath) << c.tail;
    EXPECT_EQ(s.planetsToComplete, c.planets) << c.tail;
    EXPECT_EQ(s.reportFormat == ReportFormat::kHtml, c.html == 1) << c.tail;
    EXPECT_EQ(s.drawStarMap, c.svg == 1) << c.tail;
  }
}

TEST(CommandLine, CensusOptions) {
  struct Case {
    std::string tail;
    bool csv;
    std::string history;
  };
  // A later empty /HIST= clears the path an earlier one set.
  const std::vector<Case> cases = {
      {"X", false, ""},
      {"X /CSV", true, ""},
      {"X -csv=NO", true, ""},
      {"X /hist=c:\\h\\hist.csv", false, "C:\\H\\HIST.CSV"},
      {"X /HIST=A.CSV /HIST=", false, ""},
      {"X /CSVS /HISTORIAL=A.CSV", false, ""},
  };
  for (const Case& c : cases) {
    Fixture f(c.tail);
    f.Apply();
    EXPECT_EQ(f.settings.writeCensusCsv, c.csv) << c.tail;
    EXPECT_EQ(f.settings.historyPath, c.history) << c.tail;
  }
}

TEST(CommandLine, PlanetsOutsideSixteenBitsFail) {
  // &HFFFF must fail like the others and not wrap round to -1.
  for (const char* tail : {"X /P=32768", "X /P=-32769", "X /P=&HFFFF", "X /P=1E10"}) {
    Fixture f(tail);
    // The fixture is built outside Catch, so the status comes from applying the option, not from
    // splitting the tail.
    EXPECT_EQ(f.Catch([&] { f.Apply(); }), ExitStatus(ErrorCode::kUnexpected)) << tail;
  }
  // Within half a unit of the limit, but rounding half to even takes it to 32768, which no longer
  // fits.
  Fixture edge("X /P=32767.5");
  EXPECT_EQ(edge.Catch([&] { edge.Apply(); }), ExitStatus(ErrorCode::kUnexpected));
}

}  // namespace
}  // namespace quorbix

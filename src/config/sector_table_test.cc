/*
 * Feeds short QUORBIX.INI texts through the configuration reader and checks the sector table,
 * comment lines, console output, diagnostics and status that come out. A ConfigurationRun does its
 * work when it is constructed, so a test builds the text, constructs one and then only reads its
 * fields. SectorsFile wraps rectangle lines in the two section headers, and text appended to its
 * result is therefore read as comment lines. The tables of cases pin the column scan, the rounding
 * of sector numbers, the size limits and the wording of errors and warnings.
 */
#include "config/sector_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/cp850.h"
#include "testing/configuration_run.h"

namespace quorbix {
namespace {

using testing::ConfigurationRun;
using testing::DosText;
using testing::kSeparatorLine;
using testing::SectorsFile;

// The numbers are compared exactly, with no tolerance, so an expected value must be the very float
// the reader stores, such as 0.1f for "0.1". `context` only labels a failure with the row or line
// it came from.
void ExpectRow(const SectorRectangle& row, const SectorRectangle& expected,
               const std::string& context) {
  EXPECT_EQ(row.sector, expected.sector) << context;
  EXPECT_EQ(row.x1, expected.x1) << context;
  EXPECT_EQ(row.y1, expected.y1) << context;
  EXPECT_EQ(row.x2, expected.x2) << context;
  EXPECT_EQ(row.y2, expected.y2) << context;
  for (const auto& [value, wanted] : {std::pair{row.sector, expected.sector},
                                      {row.x1, expected.x1},
                                      {row.y1, expected.y1},
                                      {row.x2, expected.x2},
                                      {row.y2, expected.y2}}) {
    // EXPECT_EQ holds -0.0f and 0 equal, so the sign bit is compared apart: "-0" has to come out
    // as -0.0f.
    EXPECT_EQ(std::signbit(value), std::signbit(wanted)) << context;
  }
}

TEST(SectorTable, ExampleFile) {
  ConfigurationRun run(DosText({"NOMPARTIDA=Ejemplo", "[SECTORES]", "; north-west",
                                "1 0 3000 1500 1500", "", "   2   1500   3000 3000 1500   ",
                                "1 0 1500 1500 0", "[comentarios]", "Reglas de la partida", ""}));
  ASSERT_EQ(run.status, 0) << run.console.Text();
  const SectorTable& sectors = run.sectors;
  EXPECT_EQ(sectors.rectangleCount, 3);
  // Sector 1 has two rectangles here, so the highest number is 2 while the count is 3. The console
  // line reports that highest number as its count of sectors.
  EXPECT_EQ(sectors.highestSector, 2);
  ExpectRow(sectors.rectangles[0], {1, 0, 3000, 1500, 1500}, "row 0");
  ExpectRow(sectors.rectangles[1], {2, 1500, 3000, 3000, 1500}, "row 1");
  ExpectRow(sectors.rectangles[2], {1, 0, 1500, 1500, 0}, "row 2");
  ExpectRow(sectors.rectangles[3], {0, 0, 0, 0, 0}, "row 3 stays zero");
  EXPECT_EQ(run.comments.commentCount, 2);
  EXPECT_EQ(run.comments.lines[1], FixedField("Reglas de la partida"));
  // The empty last entry counts as a comment and is padded to 80 blanks; empty lines are skipped
  // only among the rectangles.
  EXPECT_EQ(run.comments.lines[2], std::string(80, ' '));
  // Transcript keeps the colour changes as {fg n} marks, which Text leaves out.
  EXPECT_EQ(run.console.Transcript(),
            "{fg 15} Leyendo sectores...{fg 11}Ok ... 2 Sectores, 3 Rectangulos\n");
}

TEST(SectorTable, EmptySectionsStillReport) {
  ConfigurationRun run(SectorsFile(""));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.console.Text(), " Leyendo sectores...Ok ... 0 Sectores, 0 Rectangulos\n");
  EXPECT_EQ(run.comments.commentCount, 0);
}

// One rectangle line and the row it gives.
TEST(SectorTable, ColumnScan) {
  struct Case {
    std::string line;
    SectorRectangle row;
  };
  // Only blanks part the words, while NumericValue skips blanks inside a piece. The first four
  // pieces stop at the next blank, but the fifth runs to the end of the field, so "600 7" reads as
  // 6007. A tab does not end a word: "1\t0" is one piece and gives 10. In "1 2;3 4 5 6" the second
  // word is "2;3", which stops at the semicolon and gives 2, and the 4 becomes the third number.
  const std::vector<Case> cases = {
      {"3 100 900 400 600 ; north", {3, 100, 900, 400, 600}},
      {"3 100 900 400 600 7", {3, 100, 900, 400, 6007}},
      {"1\t0 0 10 20 5", {10, 0, 10, 20, 5}},
      {"\t; 1 2 3 4 5", {0, 1, 2, 3, 45}},
      {"2.5 0.25 -1 1E2 &H10", {2.5f, 0.25f, -1, 100, 16}},
      {"a b c d e", {0, 0, 0, 0, 0}},
      // Words count, numbers or not: the fifth word here is ";".
      {"1 2 3 4 ; 5", {1, 2, 3, 4, 0}},
      {"0.1 0 0 0 0", {0.1f, 0, 0, 0, 0}},
      // Only the first 80 characters of a line count: the 9 lies beyond them.
      {"    1 2 3 4 5" + std::string(67, ' ') + "9", {1, 2, 3, 4, 5}},
      {"   4 10 20 30 40   ", {4, 10, 20, 30, 40}},
      // A number ends at a character that cannot go on it; a null character is one.
      {std::string("1 2 3 4\0 5", 10), {1, 2, 3, 4, 5}},
      {std::string("1 2 3 4 5\0 6", 12), {1, 2, 3, 4, 5}},
      {"1 2;3 4 5 6", {1, 2, 4, 5, 6}},
      {"1 2 3 4 5x", {1, 2, 3, 4, 5}},
      {"1 2 3 4 5 6", {1, 2, 3, 4, 56}},
      {"  7   -5 +6   -0 0", {7, -5, 6, -0.0f, 0}},
      {"-1 -2 -3 -4 -5", {-1, -2, -3, -4, -5}},
      {"1 980 3020 1145 2855", {1, 980, 3020, 1145, 2855}},
      {"255 0 0 0 0", {255, 0, 0, 0, 0}},
      {"+1 2 3 4 -", {1, 2, 3, 4, 0}},
      // Digits beyond single precision round once, to the nearest float.
      {"1 123456789 987654321 2 3", {1, 123456789.0f, 987654321.0f, 2, 3}},
      {"2 16777217 1 2 33554435", {2, 16777217.0f, 1, 2, 33554435.0f}},
      // Ten digits and more are read whole: past 32 bits they must not wrap round to small
      // numbers (a rectangle from 0 to 2^32 holds the map, one from 0 to 0 nothing).
      {"3 1234567890 1 2 4", {3, 1234567890.0f, 1, 2, 4}},
      {"1 0 4294967296 4294967296 0", {1, 0, 4294967296.0f, 4294967296.0f, 0}},
      {"1 4294967297 0 99999999999 4294967306",
       {1, 4294967297.0f, 0, 99999999999.0f, 4294967306.0f}},
  };
  for (const Case& c : cases) {
    ConfigurationRun run(SectorsFile(c.line + "\r\n"));
    // ASSERT leaves the whole test at the first line that fails to load, since its row would mean
    // nothing; the EXPECT checks let the other cases go on.
    ASSERT_EQ(run.status, 0) << c.line;
    EXPECT_EQ(run.sectors.rectangleCount, 1) << c.line;
    ExpectRow(run.sectors.rectangles[0], c.row, c.line);
  }
}

TEST(SectorTable, SkippedLines) {
  // Blanks are trimmed before the first character is looked at, so an indented mark still makes a
  // comment and a line of blanks counts as empty. Only the last line here adds a row.
  ConfigurationRun run(
      SectorsFile(DosText({"", "      ", "   # note", "; x", "' x", "#", "1 0 10 10 0"})));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.sectors.rectangleCount, 1);
}

// The highest sector number, rounded half to even; above 32767 once rounded it is error 99.
TEST(SectorTable, HighestSector) {
  struct Case {
    std::vector<std::string_view> sectorNumbers;
    int status;
    int highest;
  };
  // A row raises the highest sector only when its own number is greater, so "-40000" leaves 0. The
  // upper bound is tested before rounding: 32767.5 would round to 32768 and is refused. 1E10 fits
  // a float and fails on that bound, while 1E39 is past the largest float, about 3.4E38, and fails
  // earlier, in SingleValue.
  const std::vector<Case> cases = {
      {{"1", "5"}, 0, 5},    {{"5", "3"}, 0, 5},   {{"2.5"}, 0, 2},         {{"3.5"}, 0, 4},
      {{"1", "2.5"}, 0, 2},  {{"0"}, 0, 0},        {{"-3"}, 0, 0},          {{"-40000"}, 0, 0},
      {{"32767"}, 0, 32767}, {{"32767.5"}, 99, 0}, {{"5", "40000"}, 99, 0}, {{"1E10"}, 99, 0},
      {{"1E39"}, 99, 0},
  };
  for (const Case& c : cases) {
    std::string lines;
    for (std::string_view sector : c.sectorNumbers) lines += std::string(sector) + " 0 10 10 0\r\n";
    ConfigurationRun run(SectorsFile(lines));
    EXPECT_EQ(run.status, c.status) << lines;
    // A run that ended with error 99 has no table to compare, so the 0 given as its highest sector
    // is not used.
    if (c.status == 0) {
      EXPECT_EQ(run.sectors.highestSector, c.highest) << lines;
      EXPECT_EQ(run.sectors.rectangleCount, static_cast<int>(c.sectorNumbers.size())) << lines;
    }
  }
}

TEST(SectorTable, TableBounds) {
  const auto rectangles = [](int count) {
    std::string lines;
    // Sector numbers run from 1 to 200 and start again, so 256 lines give 256 rectangles but a
    // highest sector of 200, which keeps the two figures apart in the checks.
    for (int i = 0; i < count; ++i) lines += NumberText(i % 200 + 1) + " 0 10 10 0\r\n";
    return lines;
  };
  const auto comments = [](int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "comentario " + NumberText(i + 1) + "\r\n";
    return lines;
  };
  {
    // Both tables are filled to their last place at once; the two runs at the end then go one past
    // each limit separately.
    ConfigurationRun run(SectorsFile(rectangles(256)) + comments(50));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.sectors.rectangleCount, 256);
    EXPECT_EQ(run.sectors.highestSector, 200);
    EXPECT_EQ(run.comments.commentCount, 50);
    // Comments are stored from index 1, so the fiftieth is at 50, not 49.
    EXPECT_EQ(run.comments.lines[50], FixedField("comentario 50"));
    EXPECT_NE(run.console.Text().find("Ok ... 200 Sectores, 256 Rectangulos"), std::string::npos);
  }
  EXPECT_EQ(ConfigurationRun(SectorsFile(rectangles(257))).status, 99);
  EXPECT_EQ(ConfigurationRun(SectorsFile("") + comments(51)).status, 99);
}

// A rectangle line of fewer than five blank-separated words, within its first 80 characters.
TEST(SectorTable, IncompleteRectangleLineIsError5) {
  // A tab is neither trimmed nor a separator, so "\t;" does not begin with a comment mark and is
  // taken as a rectangle of one word. Past the first header, "[SECTORES]" and "NOMPARTIDA=X" are
  // one-word lines like others. In the last entry 7 characters and 73 blanks fill the field, which
  // leaves the 5 in column 81, unread.
  const std::vector<std::string> lines = {
      "1 2 3 4",
      "  1 2 3 4   ",
      "1",
      "1 2",
      "1\t2\t3\t4\t5",
      "\t;",
      "NOMPARTIDA=X",
      "[SECTORES]",
      std::string(80, '7'),
      std::string(85, '7'),
      "1 2 3 4" + std::string(73, ' ') + "5",
  };
  static constexpr auto kMessage =
      Cp850("Línea incompleta en la sección [SECTORES] de QUORBIX.INI:");
  for (const std::string& line : lines) {
    ConfigurationRun run(SectorsFile(DosText({"9 0 10 10 0", line, "1 0 10 10 0"})) + "nota\r\n");
    EXPECT_EQ(run.status, 5) << line;
    // The error shows the line as it was read, cut and trimmed: of 85 sevens, 80 appear.
    const std::string shown = TrimSpaces(FixedField(line));
    EXPECT_EQ(run.console.Text(), " Leyendo sectores..." + std::string(kSeparatorLine) +
                                      "\nError 005\n" + kMessage.str() + "\n" + shown + "\n" +
                                      std::string(kSeparatorLine) + "\n")
        << line;
    // Tabs do not separate numbers, and the line that holds them is told so.
    const std::vector<std::string> hint(
        line.find('\t') == std::string::npos ? 0 : 1,
        Cp850("la línea 3 de QUORBIX.INI separa sus números con tabuladores: sepáralos con "
              "espacios")
            .str());
    // The hint is a vector of no or one string, so this also checks that a line without tabs gives
    // no diagnostic.
    EXPECT_EQ(run.diagnostics.lines, hint) << line;
  }
}

// A rectangle that takes no part in the census is kept, and warned of with its line.
TEST(SectorTable, ARectangleThatCanHoldNoPlanetIsWarnedOf) {
  struct Case {
    std::string line;
    bool warned;
  };
  // The row before these sets the highest sector to 2, so 1.5 lies within the range and is warned
  // of only for its fraction. Sector 3 draws no warning because AddRectangle raises the highest
  // sector before it tests the row. Equal corners still hold the one position they name.
  const std::vector<Case> cases = {
      {"1 1000 1000 3000 3000", true},                        // smaller corner first
      {"1 3000 3000 1000 1000", true},                        // x reversed
      {"1 0 0 10 10", true},                                  // y reversed
      {"1 0 3000 3000 0", false},      {"1 5 5 5 5", false},  // one position
      {"0 0 10 10 0", true},                                  // no sector 0
      {"1.5 0 10 10 0", true},                                // nor a fraction of one
      {"3 0 10 10 0", false},
  };
  for (const Case& c : cases) {
    ConfigurationRun run(SectorsFile(DosText({"2 0 10 10 0", c.line})));
    ASSERT_EQ(run.status, 0) << c.line;
    EXPECT_EQ(run.sectors.rectangleCount, 2) << c.line;
    const std::vector<std::string> warning(
        c.warned ? 1 : 0,
        Cp850("la línea 3 de QUORBIX.INI da un rectángulo que no puede contener planetas: se "
              "escribe sector x1 y1 x2 y2, con un sector entero desde 1 y primero la esquina de x "
              "menor e y mayor (x1 <= x2, y1 >= y2)")
            .str());
    EXPECT_EQ(run.diagnostics.lines, warning) << c.line;
    // The warning must reach both the diagnostics and the context's own list.
    EXPECT_EQ(run.context.warnings, warning) << c.line;
  }
}

TEST(SectorTable, LineEnds) {
  // The empty line among the rectangles is skipped, while the one between "uno" and "tres" is
  // kept, which makes three comments.
  const std::vector<std::string> lines = {"NOMPARTIDA=A", "[SECTORES]",    "1 0 10 10 0", "",
                                          "2 0 5 5 0",    "[COMENTARIOS]", "uno",         "",
                                          "tres"};
  for (const std::string_view end : {"\r\n", "\n", "\r"}) {
    for (const bool finalEnd : {true, false}) {
      std::string text;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        // The last line is tried with and without its line end; neither may lose "tres" or add a
        // fourth comment.
        if (finalEnd || i + 1 < lines.size()) text += end;
      }
      ConfigurationRun run(text);
      ASSERT_EQ(run.status, 0) << text;
      // The name has 69 characters: the 80 of the line less the 11 of "NOMPARTIDA=".
      EXPECT_EQ(run.settings.gameName, FixedField("A", 69));
      EXPECT_EQ(run.sectors.rectangleCount, 2) << text;
      EXPECT_EQ(run.sectors.highestSector, 2) << text;
      EXPECT_EQ(run.comments.commentCount, 3) << text;
      EXPECT_EQ(run.comments.lines[3], FixedField("tres")) << text;
    }
  }
  // A Ctrl-Z ends the file: what follows it is not read.
  ConfigurationRun run(DosText({"[SECTORES]", "[COMENTARIOS]", "uno"}) + "\x1a" + DosText({"dos"}));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.comments.commentCount, 1);
}

}  // namespace
}  // namespace quorbix

/*
 * Checks the census table line by line, both as BuildCensusTable returns it and as a whole run
 * leaves it in the report file and on the console. Each test fills a ReportFixture first and
 * builds afterwards, because the table reads what the fixture holds at that moment. Line indexes
 * follow the frame: rule, title, rule, heading and rule are 0 to 4, sector s is 4 + s, and then
 * come a rule, the totals, a rule and the comment lines.
 */
#include "report/text_report.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "report/count_cell.h"
#include "state/error_blocks.h"
#include "testing/report_fixture.h"

namespace quorbix {
namespace {

using testing::ReadSourceFile;
using testing::ReportFixture;
using testing::SplitLines;

// The width is written out here rather than taken from kTableLineWidth, so a change of that
// constant makes these tests fail.
const std::string kRule(77, '=');

TEST(TextReport, WorkedExampleMatchesByteForByte) {
  ReportFixture f;
  f.FillOrion();
  ASSERT_EQ(f.WriteText(), 0);

  const std::string golden = ReadSourceFile("src/report/testdata/orion_report.txt");
  // Without this an empty golden file would match an empty report.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(f.Report(), golden);

  // The console gets the file's lines, each after one blank, since WriteTextReport strips that
  // blank for the file alone. The colour is set once, before the first line.
  std::string console = "{fg 15} Generando informe...\n{fg 7}";
  for (const std::string& line : SplitLines(golden)) console += " " + line + "\n";
  EXPECT_EQ(f.console.Transcript(), console);
}

TEST(TextReport, TitleLineCutsTheGameNameAndEndsWithTheTurn) {
  ReportFixture f;
  f.census.turn = 1;
  // The game name field takes 29 places, the label 11 and the turn text 10, which leaves 77 - 50 =
  // 27 blanks between label and turn.
  EXPECT_EQ(BuildCensusTable(f.Input())[1],
            "=" + std::string(28, ' ') + "Quorbix 0.4" + std::string(27, ' ') + "Turno: 1 =");

  // "= " uses two of the 29 places, so 27 characters of the name stay and the label follows
  // without a blank. The lowest 16-bit turn makes the turn text 15 long and leaves 22 blanks.
  f.settings.gameName = FixedField("La_gran_partida_de_los_sectores", 69);
  f.census.turn = -32768;
  EXPECT_EQ(BuildCensusTable(f.Input())[1],
            "= La_gran_partida_de_los_sectQuorbix 0.4" + std::string(22, ' ') + "Turno: -32768 =");
}

TEST(TextReport, NoRacePresentLeavesTheFrameOnly) {
  ReportFixture f;
  f.Present({});
  f.sectors.highestSector = 2;
  const std::vector<std::string> lines = BuildCensusTable(f.Input());
  // The title is compared with itself, as its text does not matter here. Sector lines pad to 76
  // places before "=", while the totals pad to 75 because they close with " =".
  const std::vector<std::string> expected = {
      kRule,
      lines[1],
      kRule,
      "= Sector" + std::string(68, ' ') + "=",
      kRule,
      "=    1" + std::string(70, ' ') + "=",
      "=    2" + std::string(70, ' ') + "=",
      kRule,
      "= Total" + std::string(68, ' ') + " =",
      kRule,
  };
  EXPECT_EQ(lines, expected);
}

TEST(TextReport, HighestSectorZeroGivesNoSectorLinesAndNoComments) {
  ReportFixture f;
  f.Present({3});
  const std::vector<std::string> lines = BuildCensusTable(f.Input());
  // Five lines above the sectors and three below them; with no sector line between, the two rules
  // at 4 and 5 touch.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4], kRule);
  EXPECT_EQ(lines[5], kRule);
  // A sum over no sectors is 0, and it is still laid as a cell.
  EXPECT_EQ(lines[6], "= Total      0 " + std::string(60, ' ') + " =");
  EXPECT_EQ(lines[7], kRule);
}

TEST(TextReport, LongRaceNamesAreCutAtColumn76) {
  ReportFixture f;
  f.Present({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  f.settings.raceNames[1] = FixedField("  Federacion_Unida  ", 74);  // 16 characters once trimmed
  f.settings.raceNames[2] = FixedField("Lagartos_del_Sur", 74);
  f.settings.raceNames[3] = FixedField("Pajaros", 74);
  f.sectors.highestSector = 1;
  f.settings.planetsToComplete = 1;
  for (int race = 1; race <= 11; ++race) f.census.counts[1][race] = static_cast<float>(race);
  const std::vector<std::string> lines = BuildCensusTable(f.Input());

  // The columns start at places 10, 28, 46, 55, 60, 65 and 70, counted from 0, each its name's
  // width plus two after the one before. Race 8 would start at 75, so just its leading blank fits
  // before the "=" at 76.
  EXPECT_EQ(lines[3],
            "= Sector   Federacion Unida  Lagartos del Sur  Pajaros  Fas  Pri  Cyb  Cry  =");
  // Cells are w + 2 wide (18, 18, 9, then 5 each): race 7's cell is cut, the later ones lost.
  EXPECT_EQ(lines[5],
            "=    1            <1>               <2>           <3>    <4>  <5>  <6>  <7> =");
  EXPECT_EQ(lines[7],
            "= Total            1                 2             3      4    5    6    7  =");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.size(), 77u) << line;
    EXPECT_EQ(line.back(), '=');
  }
  // The totals line gives its cells one place less than a sector line, because a blank belongs to
  // its closing.
  EXPECT_EQ(lines[7][75], ' ');
  // Race 7's column ends at place 74, so the last column shown is not reported as cut.
  EXPECT_EQ(CutRaceColumns(f.Input()), (std::vector<int>{8, 9, 10, 11}));
}

// Race 2's column after a first one of `first` characters: cut once a character of its name, or
// of a completed three-digit count and its marks, would stand where the line closes; a lost blank
// does not count.
TEST(TextReport, ACutColumnIsOneThatLosesText) {
  struct Case {
    std::size_t first;
    std::string second;
    bool cut;
  };
  // The second column starts at 10 + first + 2. With 56 that is 68: a blank and the seven letters
  // of "Rebelde" end at 75, the last free place, and an eighth letter would fall on the closing
  // "=". With 59 it is 71, and "<100>" takes 71 to 75.
  const std::vector<Case> cases = {
      {56, "Rebelde", false},  // only its last blank is lost
      {56, "Rebeldes", true},  // the name's last letter
      {59, "Rob", false},      // the ">" stands right before the closing "="
      {60, "Rob", true},       // the ">" would stand on it
      {60, "R", true},         // a narrow column's count keeps its whole form
      {59, "R", false},
  };
  for (const Case& c : cases) {
    ReportFixture f;
    f.Present({1, 2});
    f.settings.raceNames[1] = std::string(c.first, 'F');
    f.settings.raceNames[2] = c.second;
    f.sectors.highestSector = 1;
    f.settings.planetsToComplete = 1;
    f.census.counts[1][2] = 100;
    const std::vector<std::string> lines = BuildCensusTable(f.Input());
    // Taken from the lines themselves and not from CutRaceColumns, so the layout and the function
    // that predicts its losses are each held to the table of cases.
    const bool shown = lines[3].find(" " + c.second) != std::string::npos &&
                       lines[5].find("<100>") != std::string::npos;
    EXPECT_EQ(!shown, c.cut) << c.first << " " << c.second << "\n" << lines[3] << "\n" << lines[5];
    EXPECT_EQ(CutRaceColumns(f.Input()), c.cut ? std::vector<int>{2} : std::vector<int>{})
        << c.first << " " << c.second;
  }
}

TEST(TextReport, SectorLinesForGapsNegativeTargetsAndWideNumbers) {
  ReportFixture f;
  f.Present({2});
  // Even a count of zero reaches a target of -1, which is why sector 2 is marked.
  f.settings.planetsToComplete = -1;
  f.sectors.highestSector = 3;
  f.census.counts[1][2] = 4;  // sector 2 has no rectangle: a line of zeros, marked too
  f.census.counts[3][2] = 1500;
  const std::vector<std::string> lines = BuildCensusTable(f.Input());
  EXPECT_EQ(lines[5], "=    1      <4>" + std::string(61, ' ') + "=");
  EXPECT_EQ(lines[6], "=    2      <0>" + std::string(61, ' ') + "=");
  // Four digits start at the column's first place and carry no marks.
  EXPECT_EQ(lines[7], "=    3    1500" + std::string(62, ' ') + "=");
  EXPECT_EQ(lines[9], "= Total   1504" + std::string(61, ' ') + " =");
}

// The sector lines copy each column's cells once laid; they must read as if every cell were laid
// by the count cells' rule: whole counts, repeated ones, fractions, counts past the planets and
// negative ones, in columns from narrower than a count to wide.
TEST(TextReport, SectorLinesReadAsIfEachCellWereLaidByTheRule) {
  // The fixed seed repeats the same games on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(850);
  std::uniform_int_distribution<int> whole(-2, 1100);
  std::uniform_int_distribution<int> nameSize(1, 9);
  std::uniform_int_distribution<int> planets(-3, 600);
  for (int game = 0; game < 40; ++game) {
    ReportFixture f;
    f.Present({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    for (int race = 1; race <= 11; ++race)
      f.settings.raceNames[race] = std::string(nameSize(random), 'N');
    f.settings.planetsToComplete = planets(random);
    f.sectors.highestSector = 60;
    for (int sector = 1; sector <= 60; ++sector) {
      for (int race = 1; race <= 11; ++race) {
        // Most counts fall into a small range and repeat, which makes the table copy cells already
        // laid: 37 gives 1. Multiples of 40 stay large, so 80 gives 80, and multiples of 7 gain a
        // half, so 280 gives 280.5.
        const int n = whole(random);
        f.census.counts[sector][race] =
            static_cast<float>(n % 40 == 0 ? n : n % 12) + (n % 7 == 0 ? 0.5f : 0.0f);
      }
    }
    const std::vector<std::string> lines = BuildCensusTable(f.Input());
    for (int sector = 1; sector <= 60; ++sector) {
      std::string expected =
          "=   " + std::string(sector < 10 ? " " : "") + std::to_string(sector) + "    ";
      for (int race = 1; race <= 11; ++race) {
        // Lays each cell afresh, without the copies that ColumnCells keeps.
        AppendCountCell(expected, f.census.counts[sector][race],
                        static_cast<int>(f.settings.raceNames[race].size()), CountCellKind::kSector,
                        f.settings.planetsToComplete);
      }
      // Cuts as well as pads: eleven wide columns can run past place 76.
      expected.resize(76, ' ');
      expected += "=";
      ASSERT_EQ(lines[static_cast<std::size_t>(4 + sector)], expected) << "game " << game;
    }
  }
}

TEST(TextReport, CommentLinesAreTrimmedAndKeepTheirBytes) {
  ReportFixture f;
  f.Present({1});
  static constexpr auto kAccents = Cp850("  ¿Quién ganará?  <b>sí</b> & más  ");
  f.AddComment(kAccents.view());
  f.AddComment("");
  f.AddComment("\tTab");
  const std::vector<std::string> lines = BuildCensusTable(f.Input());
  // Eight frame lines, as there are no sectors, and one line for each comment, the empty one
  // included.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[8], TrimSpaces(kAccents.view()));
  EXPECT_EQ(lines[9], "");
  // Trimming takes blanks but leaves a tab.
  EXPECT_EQ(lines[10], "\tTab");
}

TEST(TextReport, ReportNameLosesTheTrailingBlanksOfItsField) {
  ReportFixture f;
  f.FillOrion();
  f.settings.reportPath = FixedField("C:\\JUEGO\\INFORME.TXT", 73);
  ASSERT_EQ(f.WriteText(), 0);
  EXPECT_TRUE(f.fileSystem.HasFile("C:\\JUEGO\\INFORME.TXT"));
  // One path in all: the report stands under the trimmed name and nothing is left beside it.
  EXPECT_EQ(f.fileSystem.FilePaths().size(), 1u);
}

// A report that cannot be written ends the run as error 99 right after the heading line, before
// any table line, and leaves the previous report as it was.
TEST(TextReport, UnwritableReportFailsBeforeTheConsoleTable) {
  // The whole transcript is compared, so a single table line before the error block would fail the
  // test.
  const std::string failure =
      "{fg 15} Generando informe...\n{fg 7}{bg 0}"
      "--------------------------------------------------------------------\n"
      "Error 099\nSe ha producido un error no previsto\n"
      "--------------------------------------------------------------------\n";
  {
    ReportFixture f;
    f.FillOrion();
    f.fileSystem.AddFile(f.ReportPath(), "old report\r\n");
    f.fileSystem.failReportCreation = true;
    EXPECT_EQ(f.WriteText(), 99);
    EXPECT_EQ(f.console.Transcript(), failure);
    EXPECT_EQ(f.Report(), "old report\r\n");
  }
  {
    ReportFixture f;
    f.FillOrion();
    f.fileSystem.AddFile(f.ReportPath(), "old report\r\n");
    // The first three lines, rule, title and rule, get through. Each line goes to the report
    // before the console, so the heading that fails to be written is not shown, and "Sector" is
    // absent below.
    f.fileSystem.failReportAfterLines = 3;
    EXPECT_EQ(f.WriteText(), 99);
    EXPECT_EQ(f.Report(), "old report\r\n");
    EXPECT_NE(f.console.Text().find(" " + kRule + "\n"), std::string::npos);
    EXPECT_NE(f.console.Text().find("Error 099"), std::string::npos);
    EXPECT_EQ(f.console.Text().find("Sector"), std::string::npos);
  }
  {
    ReportFixture f;
    f.FillOrion();
    f.settings.reportPath = "C:\\JUEGO";  // a directory
    EXPECT_EQ(f.WriteText(), 99);
  }
}

TEST(TextReport, Sector256WithARacePresentIsError99BeforeAnyTableLine) {
  ReportFixture f;
  f.FillOrion();
  f.fileSystem.AddFile(f.ReportPath(), "old report\r\n");
  f.sectors.highestSector = 256;
  EXPECT_EQ(f.WriteText(), 99);
  // RequireRowsWithinCounts runs before the first line is handed out, so not even the opening rule
  // appears.
  EXPECT_EQ(f.console.Text().find(kRule), std::string::npos);
  EXPECT_EQ(f.Report(), "old report\r\n");

  // With no race present no count is read, so the same sector number is allowed and the rows hold
  // just their numbers.
  ReportFixture none;
  none.Present({});
  none.sectors.highestSector = 256;
  ASSERT_EQ(none.WriteText(), 0);
  const std::vector<std::string> lines = SplitLines(none.Report());
  EXPECT_EQ(lines.size(), 8u + 256u);
  EXPECT_EQ(lines[260], "=  256" + std::string(70, ' ') + "=");
}

}  // namespace
}  // namespace quorbix

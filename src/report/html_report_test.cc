/*
 * Checks the HTML report in two ways: through the fixture's full write, which covers the return
 * code, console and stored file, and through BuildHtmlPage, which gives the lines without writing
 * a file. Small helpers cut the page into tables, rows and cell lines, so that a test can address
 * one cell by its position. They recognise lines by their exact indentation, so a change to the
 * page's leading blanks must be made here too. Expected markup is spelled out literally instead of
 * being taken from the report's own cell builders.
 */
#include "report/html_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/cp850.h"
#include "report/text_report.h"
#include "state/error_blocks.h"
#include "testing/report_fixture.h"

namespace quorbix {
namespace {

using testing::ReadSourceFile;
using testing::ReportFixture;
using testing::SplitLines;

// The lines from `from` up to but not including `to`; both must lie within `lines`.
std::vector<std::string> Slice(const std::vector<std::string>& lines, std::size_t from,
                               std::size_t to) {
  return std::vector<std::string>(lines.begin() + static_cast<long>(from),
                                  lines.begin() + static_cast<long>(to));
}

// The page's tables in order, each as its rows, each row as its cell lines.
using Row = std::vector<std::string>;
// Lines before the first table are skipped, and so are cells before a table's first row. The cell
// test stops at "<t" so that it takes both th and td.
std::vector<std::vector<Row>> Tables(const std::vector<std::string>& page) {
  std::vector<std::vector<Row>> tables;
  for (const std::string& line : page) {
    if (line.starts_with("<table")) {
      tables.emplace_back();
    } else if (line == "   <tr>" && !tables.empty()) {
      tables.back().emplace_back();
    } else if (line.starts_with("       <t") && !tables.empty() && !tables.back().empty()) {
      tables.back().back().push_back(line);
    }
  }
  return tables;
}

// The sector table, the page's second table: the heading row, a row per sector, the totals.
std::vector<Row> SectorTable(const std::vector<std::string>& page) {
  const auto tables = Tables(page);
  // A page with fewer than two tables gives no rows, which the callers' size checks report before
  // a cell is indexed.
  return tables.size() >= 2 ? tables[1] : std::vector<Row>{};
}

bool Contains(const std::vector<std::string>& page, const std::string& line) {
  return std::find(page.begin(), page.end(), line) != page.end();
}

// There is no blank between the colour and width=, just as the page writes it; the totals label,
// by contrast, has one.
std::string HeadingCell(const std::string& width, const std::string& text) {
  return "       <th bgcolor =\"C0C0C0\"width=\"" + width + "\"> <p align=\"center\">" + text +
         "</p> </th>";
}

std::vector<std::string> WriteOrionPage(ReportFixture& f) {
  f.FillOrion();
  f.settings.reportPath = "C:\\JUEGO\\RESULT.HTM   ";
  // EXPECT and not ASSERT, because gtest's fatal assertions can't be used in a function that
  // returns a value.
  EXPECT_EQ(f.WriteHtml(), 0);
  return SplitLines(f.Report());
}

TEST(HtmlReport, WorkedExampleSectorTableMatchesByteForByte) {
  ReportFixture f;
  const std::vector<std::string> page = WriteOrionPage(f);
  const std::string golden = ReadSourceFile("src/report/testdata/orion_sector_table.htm");
  ASSERT_FALSE(golden.empty());
  const std::vector<std::string> table = SplitLines(golden);
  // An empty table would be found at the start of any page, and the search below would then pass
  // without comparing a line.
  ASSERT_FALSE(table.empty());
  // The golden lines must stand in the page as one unbroken run; the comparison after it goes cell
  // by cell and shows which rows differ.
  EXPECT_NE(std::search(page.begin(), page.end(), table.begin(), table.end()), page.end());
  EXPECT_EQ(Tables(SplitLines(golden)).front(), SectorTable(page));
}

TEST(HtmlReport, HeadTitleTableAndEndOfThePage) {
  ReportFixture f;
  const std::vector<std::string> page = WriteOrionPage(f);
  const std::vector<std::string> head = {
      "<html>",
      "",
      "<head>",
      "   <META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">",
      "   <META NAME=\"Author\" CONTENT=\"" + AuthorCredit() + "\">",
      "   <META NAME=\"GENERATOR\" CONTENT=\"Quorbix 0.4\">",
      "   <TITLE>Orion - Quorbix 0.4</TITLE>",
      "</head>",
      "",
      "<body bgcolor=FFFFFF>",
      "",
      "<table border =\"1\" width =\"100%\">",
      "   <tr>",
      HeadingCell("33%", "Orion"),
      HeadingCell("33%", " <A HREF=\"" + std::string(HomePageAddress()) + "\"> Quorbix 0.4 </A>"),
      HeadingCell("33%", "Turno:  25 "),
      "   </tr>",
      "</table>",
      "</P>",
  };
  EXPECT_EQ(Slice(page, 0, head.size()), head);
  const std::vector<std::string> tail = {"</table>", "Reglas de la partida</p>",
                                         "Turno de prueba</p>", "", "</body>"};
  EXPECT_EQ(Slice(page, page.size() - tail.size(), page.size()), tail);
  // Looks at the stored text itself, since the split lines no longer show how the last one ended:
  // seven characters of the tag, then CR LF.
  EXPECT_EQ(f.Report().substr(f.Report().size() - 9), "</body>\r\n");
}

TEST(HtmlReport, ConsoleTableComesFirstThenThePage) {
  ReportFixture f;
  WriteOrionPage(f);
  // A second fixture with the same data supplies the expected table and is itself never written,
  // so the transcript compared below comes from the HTML report alone.
  ReportFixture text;
  text.FillOrion();
  std::string console = "{fg 15} Generando informe HTML ...\n{fg 7}";
  for (const std::string& line : BuildCensusTable(text.Input())) console += " " + line + "\n";
  EXPECT_EQ(f.console.Transcript(), console);
}

TEST(HtmlReport, ColumnWidthFollowsTheNumberOfRaces) {
  // Indexed by the number of present races: 100 / (present + 1) rounded down, as the sector column
  // takes a share too. Seven races give 100 / 8, so 12%.
  const char* widths[] = {"100%", "50%", "33%", "25%", "20%", "16%",
                          "14%",  "12%", "11%", "10%", "9%",  "8%"};
  for (int present = 0; present <= 11; ++present) {
    ReportFixture f;
    f.Present({});
    for (int race = 1; race <= present; ++race) f.census.missingRaces[race] = false;
    const std::vector<std::string> page = BuildHtmlPage(f.Input());
    const std::vector<Row> table = SectorTable(page);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0][0], HeadingCell(widths[present], "Sector")) << present;
    // Races are made present from 1 upwards, so the heading of race 11 may appear in the last
    // round alone.
    EXPECT_EQ(std::count(page.begin(), page.end(), HeadingCell(widths[present], "Col")),
              present == 11 ? 1 : 0);
  }
}

TEST(HtmlReport, NoRacePresentKeepsOnlyTheLabelCells) {
  ReportFixture f;
  f.Present({});
  f.sectors.highestSector = 1;
  const std::vector<std::string> page = BuildHtmlPage(f.Input());
  // With no race the label column has the whole width, 100 / 1. The blank that ends the label
  // "Total: " in the report is gone in the page.
  const std::vector<std::string> table = {
      "   <tr>",
      HeadingCell("100%", "Sector"),
      "   </tr>",
      "   <tr>",
      "       <td bgcolor =\"C0C0C0\"width=\"100%\"> <p align=\"center\">1</p> </td>",
      "   </tr>",
      "   <tr>",
      "       <td bgcolor =\"C0C0C0\" width=\"100%\"> <p align=\"center\">Total:</p> </td>",
      "   </tr>",
      "</table>",
      "",
      "</body>",
  };
  ASSERT_GE(page.size(), table.size());
  EXPECT_EQ(Slice(page, page.size() - table.size(), page.size()), table);
}

TEST(HtmlReport, MarksEverySectorCellForANegativeTargetButNeverATotal) {
  ReportFixture f;
  f.Present({4});
  // A count of 0 already reaches -3, so both sector cells are marked. The total of 7 is above the
  // target as well but must stay plain.
  f.settings.planetsToComplete = -3;
  f.sectors.highestSector = 2;  // sector 1 has no rectangle: a zero, marked
  f.census.counts[2][4] = 7;
  const std::vector<std::string> page = BuildHtmlPage(f.Input());
  const std::string marked =
      "       <td width=\"50%\"> <strong><font color = \"FF0000\"> <p align=\"center\">";
  const std::vector<Row> table = SectorTable(page);
  ASSERT_EQ(table.size(), 4u);  // heading, sectors 1 and 2, totals
  EXPECT_EQ(table[1][1], marked + "-  0 -</p> </font></strong> </td>");
  EXPECT_EQ(table[2][1], marked + "-  7 -</p> </font></strong> </td>");
  EXPECT_EQ(table[3][1], "       <td width=\"50%\"> <p align=\"center\">7</p> </td>");
}

// The lines of the usual counts are made once and kept: a count repeated, with marks and
// without, next to counts that are not kept (fractions, past the planets), reads as made anew.
TEST(HtmlReport, RepeatedCountsAndOthersReadTheSameEachTime) {
  ReportFixture f;
  f.Present({1});
  // A target of 5 sends the counts below it through the plain line and the others through the
  // marked one; each line object keeps its own texts.
  f.settings.planetsToComplete = 5;
  // Each count up to 20 and down again, then the ones not kept among kept ones.
  std::vector<float> counts;
  std::vector<std::string> digits;
  // Runs 0 to 20 and back to 0, so each count except 20 comes twice and the second time must read
  // like the first.
  for (int k = 0; k <= 40; ++k) {
    counts.push_back(static_cast<float>(k <= 20 ? k : 40 - k));
    digits.push_back(std::to_string(k <= 20 ? k : 40 - k));
  }
  // 2.5 is cut to 2, not rounded, and the whole 2 after it must read the same. 501 comes twice in
  // a row to show that a line made anew is not added to the previous one.
  for (const auto& [count, text] :
       std::vector<std::pair<float, std::string>>{{2.5f, "2"},
                                                  {2, "2"},
                                                  {501, "501"},
                                                  {501, "501"},
                                                  {500, "500"},
                                                  {16777216, "16777216"}}) {
    counts.push_back(count);
    digits.push_back(text);
  }
  f.sectors.highestSector = static_cast<int>(counts.size());
  // Sectors count from 1, so entry k goes to sector k + 1, which is also its row in the table
  // because row 0 is the heading.
  for (std::size_t k = 0; k < counts.size(); ++k) f.census.counts[k + 1][1] = counts[k];
  const std::vector<Row> table = SectorTable(BuildHtmlPage(f.Input()));
  ASSERT_EQ(table.size(), counts.size() + 2);
  const std::string plain = "       <td width=\"50%\"> <p align=\"center\">";
  const std::string marked =
      "       <td width=\"50%\"> <strong><font color = \"FF0000\"> <p align=\"center\">-  ";
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const std::string expected = counts[k] >= 5
                                     ? marked + digits[k] + " -</p> </font></strong> </td>"
                                     : plain + digits[k] + "</p> </td>";
    EXPECT_EQ(table[k + 1][1], expected) << "sector " << k + 1;
  }
}

TEST(HtmlReport, HighestSectorZeroGivesHeadingAndTotalsOnly) {
  ReportFixture f;
  f.Present({1, 2});
  const std::vector<std::string> page = BuildHtmlPage(f.Input());
  // 19 lines up to the </P> after the title table, 6 for the sector table's opening and heading
  // row, 6 for the totals row and closing tag, and 2 to end the page.
  ASSERT_EQ(page.size(), 33u);
  const std::vector<Row> table = SectorTable(page);
  ASSERT_EQ(table.size(), 2u);  // the heading and the totals
  EXPECT_EQ(table[1].size(), 3u);
  EXPECT_EQ(table[1][1], "       <td width=\"33%\"> <p align=\"center\">0</p> </td>");
}

TEST(HtmlReport, TextsFromTheConfigurationBecomeReferencesAndMarkupStays) {
  ReportFixture f;
  f.Present({3});
  // The names and the first comment have blanks at their ends, which the page must drop; the
  // underscore in the race name becomes a blank.
  static constexpr auto kGame = Cp850("  Batalla de Orión  ");
  static constexpr auto kRace = Cp850("Pájaro_Azul  ");
  static constexpr auto kComment = Cp850("  <b>¡Ánimo!</b> & niños ç  ");
  f.settings.gameName = FixedField(kGame.view(), 69);
  f.settings.raceNames[3] = FixedField(kRace.view(), 74);
  f.AddComment(kComment.view());
  f.AddComment("");
  const std::vector<std::string> page = BuildHtmlPage(f.Input());
  EXPECT_TRUE(Contains(page, "   <TITLE>Batalla de Ori&oacuten - Quorbix 0.4</TITLE>"));
  EXPECT_EQ(Tables(page)[0][0][0], HeadingCell("33%", "Batalla de Ori&oacuten"));
  EXPECT_EQ(SectorTable(page)[0][1], HeadingCell("50%", "P&aacutejaro Azul"));
  // Tags and the bare & pass through unchanged, and ç stays as its code page 850 byte, 0x87. The
  // empty comment still gets a line of its own.
  const std::vector<std::string> comments = {"<b>&#161&Aacutenimo!</b> & ni&ntildeos \x87</p>",
                                             "</p>", "", "</body>"};
  EXPECT_EQ(Slice(page, page.size() - comments.size(), page.size()), comments);
}

TEST(HtmlReport, EmptyGameNameAndTurnZero) {
  ReportFixture f;
  f.Present({});
  const std::vector<std::string> page = BuildHtmlPage(f.Input());
  EXPECT_TRUE(Contains(page, "   <TITLE> - Quorbix 0.4</TITLE>"));
  EXPECT_EQ(Tables(page)[0][0][0], HeadingCell("33%", ""));
  EXPECT_EQ(Tables(page)[0][0][2], HeadingCell("33%", "Turno:  0 "));
  // The number brings its own sign place after the label's blank: 0 leaves it blank, which makes
  // two blanks, and -1 fills it with the minus.
  f.census.turn = -1;
  EXPECT_EQ(Tables(BuildHtmlPage(f.Input()))[0][0][2], HeadingCell("33%", "Turno: -1 "));
}

TEST(HtmlReport, UnwritableReportFailsAfterTheConsoleTable) {
  for (const bool atCreation : {true, false}) {
    ReportFixture f;
    f.FillOrion();
    f.fileSystem.AddFile(f.ReportPath(), "old page\r\n");
    if (atCreation) {
      f.fileSystem.failReportCreation = true;
    } else {
      // Here the failure comes when part of the page has been handed over: 19 lines end the title
      // table, so the sector table has just begun. The old report must survive this too.
      f.fileSystem.failReportAfterLines = 20;
    }
    EXPECT_EQ(f.WriteHtml(), 99);
    const std::string text = f.console.Text();
    const std::size_t comment = text.find(" Turno de prueba\n");
    const std::size_t error = text.find("Error 099");
    ASSERT_NE(comment, std::string::npos);
    EXPECT_GT(error, comment) << atCreation;
    EXPECT_EQ(f.Report(), "old page\r\n");
  }
}

TEST(HtmlReport, Sector256WithARacePresentFailsBeforeTheReportIsCreated) {
  ReportFixture f;
  f.FillOrion();
  f.fileSystem.AddFile(f.ReportPath(), "old page\r\n");
  // The missing row of equals signs shows that the run stopped before the console table, unlike
  // the failures above, which come after it.
  f.sectors.highestSector = 256;
  EXPECT_EQ(f.WriteHtml(), 99);
  EXPECT_EQ(f.console.Text().find("====="), std::string::npos);
  EXPECT_EQ(f.Report(), "old page\r\n");
}

}  // namespace
}  // namespace quorbix

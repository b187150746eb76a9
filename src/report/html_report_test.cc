#include "report/html_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/cp850.h"
#include "driver/errors.h"
#include "report/report_test_support.h"
#include "report/text_report.h"

namespace quorbix {
namespace {

using testing::ReadSourceFile;
using testing::ReportFixture;
using testing::SplitLines;

std::vector<std::string> Slice(const std::vector<std::string>& lines, std::size_t from,
                               std::size_t to) {
  return std::vector<std::string>(lines.begin() + static_cast<long>(from),
                                  lines.begin() + static_cast<long>(to));
}

std::string HeadingCell(const std::string& width, const std::string& text) {
  return "       <th bgcolor =\"C0C0C0\"width=\"" + width + "\"> <p align=\"center\">" + text +
         "</p> </th>";
}

std::vector<std::string> WriteOrionPage(ReportFixture& f) {
  f.FillOrion();
  f.state.settings.reportPath = "C:\\JUEGO\\RESULT.HTM   ";
  EXPECT_EQ(RunWithCatchAll(f.state, WriteHtmlReport), 0);
  return SplitLines(f.Report());
}

TEST(HtmlReport, WorkedExampleSectorTableMatchesByteForByte) {
  ReportFixture f;
  const std::vector<std::string> page = WriteOrionPage(f);
  const std::string golden = ReadSourceFile("src/report/testdata/orion_sector_table.htm");
  ASSERT_FALSE(golden.empty());
  const std::vector<std::string> table = SplitLines(golden);
  // The sector table is the second table of the page: items 20 to 30.
  ASSERT_GE(page.size(), 19 + table.size());
  EXPECT_EQ(Slice(page, 19, 19 + table.size()), table);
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
  EXPECT_EQ(f.Report().substr(f.Report().size() - 9), "</body>\r\n");
}

TEST(HtmlReport, ConsoleTableComesFirstThenThePage) {
  ReportFixture f;
  WriteOrionPage(f);
  ReportFixture text;
  text.FillOrion();
  std::string console = "{fg 15} Generando informe HTML ...\n{fg 7}";
  for (const std::string& line : BuildCensusTable(text.state)) console += " " + line + "\n";
  EXPECT_EQ(f.console.Transcript(), console);
}

TEST(HtmlReport, ColumnWidthFollowsTheNumberOfRaces) {
  const char* widths[] = {"100%", "50%", "33%", "25%", "20%", "16%",
                          "14%",  "12%", "11%", "10%", "9%",  "8%"};
  for (int present = 0; present <= 11; ++present) {
    ReportFixture f;
    f.Present({});
    for (int race = 1; race <= present; ++race) f.state.missingRaces[race] = 0;
    const std::vector<std::string> page = BuildHtmlPage(f.state);
    EXPECT_EQ(page[21], HeadingCell(widths[present], "Sector")) << present;
    EXPECT_EQ(std::count(page.begin(), page.end(), HeadingCell(widths[present], "Col")),
              present == 11 ? 1 : 0);
  }
}

TEST(HtmlReport, NoRacePresentKeepsOnlyTheLabelCells) {
  ReportFixture f;
  f.Present({});
  f.state.sectors.highestSector = 1;
  const std::vector<std::string> page = BuildHtmlPage(f.state);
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
  EXPECT_EQ(Slice(page, 20, page.size()), table);
}

TEST(HtmlReport, MarksEverySectorCellForANegativeTargetButNeverATotal) {
  ReportFixture f;
  f.Present({4});
  f.state.settings.planetsToComplete = -3;
  f.state.sectors.highestSector = 2;  // sector 1 has no rectangle: a zero, marked
  f.state.planetCounts[2][4] = 7;
  const std::vector<std::string> page = BuildHtmlPage(f.state);
  const std::string marked =
      "       <td width=\"50%\"> <strong><font color = \"FF0000\"> <p align=\"center\">";
  EXPECT_EQ(page[26], marked + "-  0 -</p> </font></strong> </td>");
  EXPECT_EQ(page[30], marked + "-  7 -</p> </font></strong> </td>");
  EXPECT_EQ(page[34], "       <td width=\"50%\"> <p align=\"center\">7</p> </td>");
}

TEST(HtmlReport, HighestSectorZeroGivesHeadingAndTotalsOnly) {
  ReportFixture f;
  f.Present({1, 2});
  const std::vector<std::string> page = BuildHtmlPage(f.state);
  ASSERT_EQ(page.size(), 33u);
  EXPECT_EQ(page[24], "   </tr>");
  EXPECT_EQ(page[25], "   <tr>");
  EXPECT_EQ(page[27], "       <td width=\"33%\"> <p align=\"center\">0</p> </td>");
}

TEST(HtmlReport, TextsFromTheConfigurationBecomeReferencesAndMarkupStays) {
  ReportFixture f;
  f.Present({3});
  static constexpr auto kGame = Cp850("  Batalla de Orión  ");
  static constexpr auto kRace = Cp850("Pájaro_Azul  ");
  static constexpr auto kComment = Cp850("  <b>¡Ánimo!</b> & niños ç  ");
  f.state.settings.gameName = FixedField(kGame.view(), 69);
  f.state.raceNames[3] = FixedField(kRace.view(), 74);
  f.AddComment(kComment.view());
  f.AddComment("");
  const std::vector<std::string> page = BuildHtmlPage(f.state);
  EXPECT_EQ(page[6], "   <TITLE>Batalla de Ori&oacuten - Quorbix 0.4</TITLE>");
  EXPECT_EQ(page[13], HeadingCell("33%", "Batalla de Ori&oacuten"));
  EXPECT_EQ(page[22], HeadingCell("50%", "P&aacutejaro Azul"));
  EXPECT_EQ(page[page.size() - 4], "<b>&#161&Aacutenimo!</b> & ni&ntildeos \x87</p>");
  EXPECT_EQ(page[page.size() - 3], "</p>");
}

TEST(HtmlReport, EmptyGameNameAndTurnZero) {
  ReportFixture f;
  f.Present({});
  const std::vector<std::string> page = BuildHtmlPage(f.state);
  EXPECT_EQ(page[6], "   <TITLE> - Quorbix 0.4</TITLE>");
  EXPECT_EQ(page[13], HeadingCell("33%", ""));
  EXPECT_EQ(page[15], HeadingCell("33%", "Turno:  0 "));
  f.state.turnNumber = -1;
  EXPECT_EQ(BuildHtmlPage(f.state)[15], HeadingCell("33%", "Turno: -1 "));
}

TEST(HtmlReport, UnwritableReportFailsAfterTheConsoleTable) {
  for (const bool atCreation : {true, false}) {
    ReportFixture f;
    f.FillOrion();
    f.fileSystem.AddFile(f.ReportPath(), "old page\r\n");
    if (atCreation) {
      f.fileSystem.failReportCreation = true;
    } else {
      f.fileSystem.failReportAfterLines = 20;
    }
    EXPECT_EQ(RunWithCatchAll(f.state, WriteHtmlReport), 99);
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
  f.state.sectors.highestSector = 256;
  EXPECT_EQ(RunWithCatchAll(f.state, WriteHtmlReport), 99);
  EXPECT_EQ(f.console.Text().find("====="), std::string::npos);
  EXPECT_EQ(f.Report(), "old page\r\n");
}

}  // namespace
}  // namespace quorbix

/*
 * Pins the census row format from both sides: what the writer produces for names, counts and
 * completion, and what the parser takes back or refuses. Single fields go through CsvField and
 * then ParseCensusCsvRow, while whole rows and the finished file come from a ReportFixture filled
 * by FillOrion. The last test plays ParseCensusCsvRow against ParseCensusCsvRowByTheRule on
 * generated lines, so a change to the quick reading that alters a result or a message shows up
 * there.
 */
#include "report/census_csv.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "base/cp850.h"
#include "state/error_blocks.h"
#include "testing/report_fixture.h"

namespace quorbix {
namespace {

using testing::ReportFixture;

TEST(CensusCsv, FieldsAreQuotedOnlyWhereTheyMustBeAndReadBackAsWritten) {
  struct Case {
    std::string name;
    std::string field;
  };
  // Blanks and a tab do not call for quotes; a comma, a quote, CR or LF each do. Los "Rojos" grows
  // from 11 characters to 15: two quotes doubled and two put round the field.
  const std::vector<Case> cases = {
      {"Fed", "Fed"},
      {"", ""},
      {" Fed ", " Fed "},
      {"a\tb", "a\tb"},
      {"Fed, la", "\"Fed, la\""},
      {",", "\",\""},
      {"Los \"Rojos\"", "\"Los \"\"Rojos\"\"\""},
      {"\"", "\"\"\"\""},
      {"\"\"", "\"\"\"\"\"\""},
      {"a\"b,c", "\"a\"\"b,c\""},
      {"a\rb", "\"a\rb\""},
      {"a\nb", "\"a\nb\""},
      {"Pájaro", "Pájaro"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvField(c.name), c.field) << c.name;
    CensusCsvRow row;
    std::string problem;
    // The name sits in mid-row, so a quote closed in the wrong place or a comma taken as a
    // separator would also upset the count and completion checked below.
    ASSERT_TRUE(ParseCensusCsvRow("7,3,2," + c.field + ",12,1", row, problem))
        << c.field << ": " << problem;
    EXPECT_EQ(row.name, c.name);
    EXPECT_EQ(row.turn, 7);
    EXPECT_EQ(row.sector, 3);
    EXPECT_EQ(row.race, 2);
    EXPECT_EQ(row.planets, 12u);
    EXPECT_TRUE(row.completed);
  }
}

TEST(CensusCsv, RowsFollowTheReportsNamesCountsAndCompletion) {
  ReportFixture f;
  f.FillOrion();
  // Outer blanks go and the underscore becomes a blank before quoting is decided; the comma then
  // forces the quotes.
  f.settings.raceNames[1] = FixedField(Cp850("  Fed,_Unida "), 74);
  f.settings.raceNames[2] = FixedField(Cp850("Pájaro_\"Azul\""), 74);
  f.sectors.highestSector = 3;  // a sector no rectangle bears still has its rows
  EXPECT_EQ(BuildCensusCsvRows(f.Input()), (std::vector<std::string>{
                                               "25,1,1,\"Fed, Unida\",3,1",
                                               "25,1,2,\"Pájaro \"\"Azul\"\"\",1,0",
                                               "25,1,5,Pri,0,0",
                                               "25,2,1,\"Fed, Unida\",0,0",
                                               "25,2,2,\"Pájaro \"\"Azul\"\"\",12,1",
                                               "25,2,5,Pri,2,0",
                                               "25,3,1,\"Fed, Unida\",0,0",
                                               "25,3,2,\"Pájaro \"\"Azul\"\"\",0,0",
                                               "25,3,5,Pri,0,0",
                                           }));
  // A value that every count reaches marks every row, as the report marks every cell.
  f.settings.planetsToComplete = -2;
  // A negative turn keeps its minus sign. Row 2 is sector 1, race 5, whose count of 0 was unmarked
  // above and is now marked.
  f.census.turn = -4;
  EXPECT_EQ(BuildCensusCsvRows(f.Input())[2], "-4,1,5,Pri,0,1");
}

TEST(CensusCsv, WrittenFileHasTheHeaderAndCrLfLines) {
  ReportFixture f;
  f.FillOrion();
  ASSERT_EQ(f.WriteAs(OutputKind::kCensusCsv, "C:\\JUEGO\\RESULT.CSV"), 0);
  EXPECT_EQ(f.fileSystem.Contents("C:\\JUEGO\\RESULT.CSV"),
            "turno,sector,raza,nombre,planetas,completado\r\n"
            "25,1,1,Fed,3,1\r\n25,1,2,Liz,1,0\r\n25,1,5,Pri,0,0\r\n"
            "25,2,1,Fed,0,0\r\n25,2,2,Liz,12,1\r\n25,2,5,Pri,2,0\r\n");
  EXPECT_EQ(f.console.Transcript(), "{fg 15} Generando CSV...\n");
}

TEST(CensusCsv, RowsThatThisProgramWouldNotWriteAreRefused) {
  // Mostly a good row with one thing wrong. 32768 and 4294967296 are one past what the turn and
  // the count can hold. The quoted "42" is refused here, though a history's reader first passes
  // such a line through InOwnCsvForm, which drops those quotes.
  const std::vector<std::string> refused = {
      "",
      "42,1,1,Fed,3",
      "42,1,1,Fed,3,1,",
      "42,1,1,Fed,3,1,0",
      "042,1,1,Fed,3,1",
      "-0,1,1,Fed,3,1",
      "+4,1,1,Fed,3,1",
      "32768,1,1,Fed,3,1",
      "-32769,1,1,Fed,3,1",
      " 42,1,1,Fed,3,1",
      "42,0,1,Fed,3,1",
      "42,256,1,Fed,3,1",
      "42,1,0,Fed,3,1",
      "42,1,12,Fed,3,1",
      "42,1,1,Fe\"d,3,1",
      "42,1,1,\"Fed,3,1",
      "42,1,1,\"Fed\"x,3,1",
      "42,1,1,\"Fed\"",
      "42,1,1,\xff,3,1",
      "42,1,1,\xc3,3,1",
      "42,1,1,\xed\xa0\x80,3,1",  // a surrogate
      "42,1,1,\xc0\xa0,3,1",      // an overlong blank
      "42,1,1,Fed,-1,1",
      "42,1,1,Fed,4294967296,1",
      "42,1,1,Fed,3.0,1",
      "42,1,1,Fed,3,2",
      "42,1,1,Fed,3,",
      "42,1,1,Fed,3,1 ",
      "\"42\",1,1,Fed,3,1",
  };
  for (const std::string& line : refused) {
    CensusCsvRow row;
    std::string problem;
    EXPECT_FALSE(ParseCensusCsvRow(line, row, problem)) << line;
    // A refused history shows this text to the user after the path and line number, so it must not
    // be empty.
    EXPECT_FALSE(problem.empty()) << line;
  }
  CensusCsvRow row;
  std::string problem;
  // The outer bounds are still accepted, as are needless quotes round an empty name, which
  // CsvField would write bare.
  ASSERT_TRUE(ParseCensusCsvRow("-32768,255,11,\"\",4294967295,0", row, problem)) << problem;
  EXPECT_EQ(row.turn, -32768);
  EXPECT_EQ(row.sector, 255);
  EXPECT_EQ(row.race, 11);
  EXPECT_EQ(row.planets, 4294967295u);
  EXPECT_FALSE(row.completed);
}

// The usual rows' quicker reading gives what the general rule gives, for rows that pass and
// rows that do not: lines put together from pieces near the rows' bounds.
TEST(CensusCsv, TheUsualRowsReadingAgreesWithTheGeneralRule) {
  // One pool serves turn, sector, race and count, so the same piece may pass in one place and fail
  // in another: 255 is a sector but no race, 32768 a count but no turn.
  const std::vector<std::string> numbers = {
      "0",  "1",     "9",     "01",         "-1",         "-0", "255", "256", "11",
      "12", "32767", "32768", "4294967295", "4294967296", "",   "1a",  " 1",  "99999999999"};
  const std::vector<std::string> names = {"Fed",           "",     "L,iz", "\"Liz\"", "Li\"z",
                                          "P\xC3\xA1jaro", "\xFF", "a\tb", "x y"};
  const std::vector<std::string> ends = {"0", "1", "2", "", "0,", "00"};
  // A fixed seed repeats the same lines on each run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937 random(30);
  const auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  int accepted = 0;
  for (int k = 0; k < 100000; ++k) {
    const std::string line = pick(numbers) + "," + pick(numbers) + "," + pick(numbers) + "," +
                             pick(names) + "," + pick(numbers) + "," + pick(ends);
    CensusCsvRow quick, ruled;
    std::string quickProblem, ruledProblem;
    const bool parsed = ParseCensusCsvRow(line, quick, quickProblem);
    ASSERT_EQ(parsed, ParseCensusCsvRowByTheRule(line, ruled, ruledProblem)) << line;
    EXPECT_EQ(quickProblem, ruledProblem) << line;
    if (!parsed) continue;
    ++accepted;
    EXPECT_EQ(
        std::tie(quick.turn, quick.sector, quick.race, quick.name, quick.planets, quick.completed),
        std::tie(ruled.turn, ruled.sector, ruled.race, ruled.name, ruled.planets, ruled.completed))
        << line;
  }
  // Few lines are valid: 9 of the 18 numbers can be a turn, 5 a sector and 3 a race, so under 2.5%
  // get past three fields. Without this floor the value comparison could pass having compared
  // almost nothing.
  EXPECT_GT(accepted, 200);
}

}  // namespace
}  // namespace quorbix

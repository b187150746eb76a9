// The reports of the bundled example game, made from the census its generator computed
// (tests/golden/example_game/census.txt), against the committed expected outputs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report/html_report.h"
#include "report/text_report.h"
#include "state/error_blocks.h"
#include "testing/report_fixture.h"

namespace quorbix {
namespace {

using testing::ExpectGoldenFile;
using testing::ReadSourceFile;
using testing::ReportFixture;

constexpr std::string_view kExpected = "tests/golden/example_game/";

// Fills the run state as the configuration, census and turn number phases leave it for the game:
// the stored fields keep the widths the configuration file gives them.
void LoadExampleCensus(ReportFixture& f) {
  std::istringstream census(ReadSourceFile(std::string(kExpected) + "census.txt"));
  f.Present({});
  std::string line;
  while (std::getline(census, line)) {
    std::istringstream fields(line);
    std::string kind;
    std::getline(fields, kind, '\t');
    std::string rest;
    std::getline(fields, rest);
    std::istringstream numbers(rest);
    if (kind == "game") {
      f.settings.gameName = FixedField(rest, 69);
    } else if (kind == "turn") {
      numbers >> f.census.turn;
    } else if (kind == "complete") {
      numbers >> f.settings.planetsToComplete;
    } else if (kind == "sectors") {
      numbers >> f.sectors.highestSector;
    } else if (kind == "race") {
      int race = 0;
      std::string name;
      numbers >> race >> name;
      f.census.missingRaces[race] = false;
      f.settings.raceNames[race] = FixedField(name, 74);
    } else if (kind == "count") {
      int sector = 0, race = 0, count = 0;
      numbers >> sector >> race >> count;
      f.census.counts[sector][race] = static_cast<float>(count);
    } else if (kind == "comment") {
      f.AddComment(rest);
    }
  }
  ASSERT_GT(f.sectors.highestSector, 0) << "census.txt missing or empty";
}

TEST(ExampleGame, TextReportAndConsoleTable) {
  ReportFixture f;
  LoadExampleCensus(f);
  ASSERT_EQ(f.WriteText(), 0);
  ExpectGoldenFile(f.Report(), std::string(kExpected) + "RESULT.TXT");
  ExpectGoldenFile(f.console.Transcript(), std::string(kExpected) + "text_report_console.txt");
}

TEST(ExampleGame, HtmlReportAndConsoleTable) {
  ReportFixture f;
  LoadExampleCensus(f);
  f.settings.reportPath = "C:\\JUEGO\\RESULT.HTM";
  ASSERT_EQ(f.WriteHtml(), 0);
  ExpectGoldenFile(f.Report(), std::string(kExpected) + "RESULT.HTM");
  ExpectGoldenFile(f.console.Transcript(), std::string(kExpected) + "html_report_console.txt");
}

}  // namespace
}  // namespace quorbix

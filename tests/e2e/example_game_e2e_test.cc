// The bundled example game end to end: the report files and the console bytes in colour mode
// must stay exactly those committed under tests/golden/example_game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "base/cp850_utf8.h"
#include "e2e/run_executable.h"
#include "testing/golden_files.h"
#include "testing/xml_document.h"

namespace quorbix::e2e {
namespace {

const std::filesystem::path kSourceDir = QUORBIX_SOURCE_DIR;
const std::string kGolden = "tests/golden/example_game/";
using testing::ExpectGoldenFile;

// A copy of examples/game in a temporary directory, so that runs never write into the sources.
struct ExampleGame {
  ExampleGame() {
    std::filesystem::copy(kSourceDir / "examples" / "game", dir.path() / "game");
    std::filesystem::remove(dir.path() / "game" / "RESULT.TXT");
    std::filesystem::remove(dir.path() / "game" / "RESULT.HTM");
  }
  TempDirectory dir;
};

TEST(ExampleGameEndToEnd, TextReport) {
  ExampleGame game;
  const RunResult result = RunQuorbix({"game"}, game.dir.path());
  EXPECT_EQ(result.status, 0);
  ExpectGoldenFile(ReadFile(game.dir.path() / "game" / "RESULT.TXT"), kGolden + "RESULT.TXT");
  ExpectGoldenFile(result.output, kGolden + "console_text.ansi");
}

TEST(ExampleGameEndToEnd, HtmlReport) {
  ExampleGame game;
  const RunResult result = RunQuorbix({"game", "/html"}, game.dir.path());
  EXPECT_EQ(result.status, 0);
  ExpectGoldenFile(ReadFile(game.dir.path() / "game" / "RESULT.HTM"), kGolden + "RESULT.HTM");
  ExpectGoldenFile(result.output, kGolden + "console_html.ansi");
}

// What the example's generator says the census is (census.txt), and the rectangles of each sector
// (QUORBIX.INI): the facts the picture is checked against.
struct ExampleCensus {
  ExampleCensus() {
    std::istringstream census(testing::ReadSourceFile(kGolden + "census.txt"));
    std::map<int, std::string> names;
    for (std::string line; std::getline(census, line);) {
      std::istringstream fields(line);
      std::string kind;
      fields >> kind;
      if (kind == "complete") fields >> planetsToComplete;
      if (kind == "race") {
        int race = 0;
        fields >> race;
        fields >> names[race];
        names[race] = Cp850ToUtf8(names[race]);  // the picture's text is UTF-8
      }
      if (kind == "count") {
        int sector = 0, race = 0, count = 0;
        fields >> sector >> race >> count;
        counts[{sector, race}] = count;
      }
    }
    for (const auto& [key, count] : counts) {
      totals[names[key.second]] += count;
      if (count >= planetsToComplete) completing[key.first].push_back(names[key.second]);
    }
    std::istringstream ini(testing::ReadSourceFile("examples/game/QUORBIX.INI"));
    bool inSectors = false;
    for (std::string line; std::getline(ini, line);) {
      if (line.rfind("[", 0) == 0) inSectors = line.rfind("[SECTORES]", 0) == 0;
      int sector = 0;
      if (inSectors && (std::istringstream(line) >> sector)) ++rectangles[sector];
    }
    // Planets on the map, at any position but (0, 0).
    const std::string map = testing::ReadSourceFile("examples/game/XYPLAN.DAT");
    for (std::size_t at = 0; at + 4 <= map.size() && at < 500 * 6; at += 6) {
      if (map.compare(at, 4, std::string(4, '\0')) != 0) ++mappedPlanets;
    }
  }
  int planetsToComplete = 0;
  std::map<std::pair<int, int>, int> counts;
  std::map<std::string, int> totals;                   // by race name
  std::map<int, std::vector<std::string>> completing;  // by sector
  std::map<int, int> rectangles;                       // by sector
  int mappedPlanets = 0;
};

// The picture of the example game: exactly the committed one, and checked on its own terms: one
// dot per mapped planet in its owner's colour as the legend gives it, and the rectangles of each
// completed sector filled.
TEST(ExampleGameEndToEnd, StarMapPicture) {
  ExampleGame game;
  const RunResult result = RunQuorbix({"game", "/svg"}, game.dir.path());
  ASSERT_EQ(result.status, 0);
  // The report is that of a run without the option.
  ExpectGoldenFile(ReadFile(game.dir.path() / "game" / "RESULT.TXT"), kGolden + "RESULT.TXT");
  const std::string picture = ReadFile(game.dir.path() / "game" / "RESULT.SVG");
  ExpectGoldenFile(picture, kGolden + "RESULT.SVG");

  using testing::XmlElement;
  const XmlElement root = testing::ParseXml(picture);
  const ExampleCensus census;
  // The legend: a dot of the race's colour, then the race's name.
  std::map<std::string, std::string> raceOfColour;
  std::string lastColour;
  const XmlElement* map = nullptr;
  for (const XmlElement& child : root.children) {
    if (child.name == "svg") map = &child;
  }
  ASSERT_NE(map, nullptr);
  const auto readLegend = [&](const XmlElement& e, const XmlElement&) {
    if (e.name == "circle") lastColour = e.Attribute("fill");
    if (e.name == "text" && !lastColour.empty()) {
      raceOfColour[lastColour] = e.text;
      lastColour.clear();
    }
  };
  for (const XmlElement& child : root.children) {
    if (&child != map) testing::VisitElements(child, readLegend);
  }
  std::map<std::string, int> dots;
  std::map<std::string, int> filled;
  testing::VisitElements(*map, [&](const XmlElement& e, const XmlElement& parent) {
    const std::string fill = e.Attribute("fill", parent.Attribute("fill"));
    if (e.name == "circle") ++dots[raceOfColour.count(fill) ? raceOfColour[fill] : fill];
    if (e.name == "rect" && parent.attributes.count("fill-opacity") != 0)
      ++filled[raceOfColour.count(fill) ? raceOfColour[fill] : fill];
  });
  // Every owned planet of the example lies in exactly one sector, so a race's dots are its total.
  int owned = 0;
  for (const auto& [race, total] : census.totals) {
    EXPECT_EQ(dots[race], total) << race;
    owned += total;
  }
  EXPECT_EQ(dots["Sin dueño"], census.mappedPlanets - owned);
  std::map<std::string, int> expectedFilled;
  for (const auto& [sector, races] : census.completing) {
    ASSERT_EQ(races.size(), 1u) << "the example has no sector completed by several races";
    expectedFilled[races[0]] += census.rectangles.at(sector);
  }
  filled.erase("Sin dueño");
  EXPECT_EQ(filled, expectedFilled);
}

TEST(ExampleGameEndToEnd, AFailedReportLeavesThePreviousOneAndNoTemporaryFile) {
  ExampleGame game;
  ASSERT_EQ(RunQuorbix({"game"}, game.dir.path()).status, 0);
  const std::string previous = ReadFile(game.dir.path() / "game" / "RESULT.TXT");
  // A planet id outside the star map ends the census with error 99 before any report.
  std::string planets = ReadFile(game.dir.path() / "game" / "PDATA1.DAT");
  planets[4] = '\xf6';
  planets[5] = '\x01';
  WriteFile(game.dir.path() / "game" / "PDATA1.DAT", planets);
  const RunResult failed = RunQuorbix({"game", "/NP=Otra"}, game.dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(failed.status, 99);
  EXPECT_TRUE(failed.output.ends_with("Error 099\nSe ha producido un error no previsto\n" +
                                      std::string(68, '-') + "\n"));
  EXPECT_EQ(ReadFile(game.dir.path() / "game" / "RESULT.TXT"), previous);
  // Temporary reports begin with "." on POSIX and "~" on Windows.
  for (const auto& entry : std::filesystem::directory_iterator(game.dir.path() / "game")) {
    const char first = entry.path().filename().string().front();
    EXPECT_TRUE(first != '.' && first != '~') << entry.path();
  }
}

}  // namespace
}  // namespace quorbix::e2e

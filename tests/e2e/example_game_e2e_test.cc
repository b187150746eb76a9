// The bundled example game end to end: the report files, the standings page and the console
// bytes in colour mode must stay exactly those committed under tests/golden/example_game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "e2e/run_executable.h"
#include "testing/golden_files.h"
#include "testing/xml_document.h"

namespace quorbix::e2e {
namespace {

const std::filesystem::path kSourceDir = QUORBIX_SOURCE_DIR;
const std::string kGolden = "tests/golden/example_game/";
using testing::ExpectGoldenFile;
using testing::ReadSourceFile;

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

// The standings page of the example game with the three turns of its history: exactly the
// committed bytes, so that the Windows build, whose tests run this too, writes the same page.
TEST(ExampleGameEndToEnd, StandingsPage) {
  ExampleGame game;
  const RunResult result = RunQuorbix({"game", "/WEB", "/HIST=HISTORIA.CSV"}, game.dir.path());
  ASSERT_EQ(result.status, 0) << result.errors;
  ExpectGoldenFile(ReadFile(game.dir.path() / "game" / "RESULT.HTML"), kGolden + "RESULT.HTML");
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
        names[race] = Cp850ToUtf8(names[race], false);  // the picture's text is UTF-8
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
  // A marker's colour: its fill, or its outline when it is hollow (filled with the ground).
  const auto paintOf = [](const XmlElement& e, const XmlElement& parent) {
    const std::string fill = e.Attribute("fill", parent.Attribute("fill"));
    return fill == "#0B1020" || fill == "none" ? e.Attribute("stroke", parent.Attribute("stroke"))
                                               : fill;
  };
  // The legend: a swatch with the race's marker, then the race's name with its short name.
  std::map<std::string, std::string> raceOfColour;
  std::string lastColour;
  const XmlElement* map = nullptr;
  for (const XmlElement& child : root.children) {
    if (child.name == "svg") map = &child;
  }
  ASSERT_NE(map, nullptr);
  const auto readLegend = [&](const XmlElement& e, const XmlElement& parent) {
    if (e.name == "path" && parent.Attribute("transform") != "") lastColour = paintOf(e, parent);
    if (e.name == "text" && parent.Attribute("transform") == "" && !lastColour.empty()) {
      raceOfColour[lastColour] = e.text.substr(0, e.text.find(" ("));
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
    const std::string paint = paintOf(e, parent);
    if (e.name == "circle" || e.name == "path")
      ++dots[raceOfColour.count(paint) ? raceOfColour[paint] : paint];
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

// The console of a run on the result files: that of the unpacked files, with one more line
// after the planets-to-complete line of the summary.
std::string WithResultFileLine(const std::string& console) {
  const std::size_t summaryLine = console.find(" Planetas para completar sector: ");
  const std::size_t end = console.find('\n', summaryLine) + 1;
  return console.substr(0, end) + Foreground(15) + " Datos: " + Foreground(11) +
         "archivos de resultados\n" + console.substr(end);
}

// Only the result files left: the reports are those of the unpacked files, byte for byte.
TEST(ExampleGameEndToEnd, ResultFilesGiveTheSameReports) {
  for (const bool html : {false, true}) {
    SCOPED_TRACE(html ? "HTML" : "text");
    ExampleGame game;
    for (const auto& entry : std::filesystem::directory_iterator(game.dir.path() / "game")) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("PDATA") || name.starts_with("GEN")) std::filesystem::remove(entry);
    }
    std::vector<std::string> arguments = {"game", "/rst"};
    if (html) arguments.push_back("/HTML");
    const RunResult result = RunQuorbix(arguments, game.dir.path());
    EXPECT_EQ(result.status, 0);
    const std::string report = html ? "RESULT.HTM" : "RESULT.TXT";
    EXPECT_EQ(ReadFile(game.dir.path() / "game" / report), ReadSourceFile(kGolden + report));
    EXPECT_EQ(result.output, WithResultFileLine(ReadSourceFile(
                                 kGolden + (html ? "console_html.ansi" : "console_text.ansi"))));
  }
}

// The setting does what the option does, and the unpacked files are then not needed.
TEST(ExampleGameEndToEnd, ResultFileSetting) {
  ExampleGame game;
  const std::filesystem::path ini = game.dir.path() / "game" / "QUORBIX.INI";
  WriteFile(ini, "RST = si\r\n" + ReadFile(ini));
  std::filesystem::remove(game.dir.path() / "game" / "PDATA1.DAT");
  const RunResult result = RunQuorbix({"game"}, game.dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile(game.dir.path() / "game" / "RESULT.TXT"),
            ReadSourceFile(kGolden + "RESULT.TXT"));
  EXPECT_EQ(result.output, WithResultFileLine(ReadSourceFile(kGolden + "console_text.ansi")));
}

// The real result file and the files unpacked from it, in two game directories.
TEST(RealGameEndToEnd, ResultFileGivesTheReportsOfTheUnpackedFiles) {
  TempDirectory dir;
  const std::filesystem::path data = kSourceDir / "tests" / "data" / "realgame";
  const std::string ini =
      "NOMPARTIDA=Tim\r\nNUMPLAN=20\r\n[SECTORES]\r\n1 1000 3000 2000 2000\r\n"
      "2 2000 3000 3000 2000\r\n3 1000 2000 2000 1000\r\n4 2000 2000 3000 1000\r\n"
      "[COMENTARIOS]\r\nTurno 117\r\n";
  for (const char* game : {"unpacked", "direct"}) {
    WriteFile(dir.path() / game / "QUORBIX.INI", ini);
    std::filesystem::copy(data / "XYPLAN.DAT", dir.path() / game);
  }
  std::filesystem::copy(data / "PDATA11.DAT", dir.path() / "unpacked");
  std::filesystem::copy(data / "GEN11.DAT", dir.path() / "unpacked");
  std::filesystem::copy(data / "PLAYER11.RST", dir.path() / "direct" / "player11.rst");
  for (const bool html : {false, true}) {
    SCOPED_TRACE(html ? "HTML" : "text");
    std::vector<std::string> unpackedArguments = {"unpacked"};
    std::vector<std::string> directArguments = {"direct", "/RST"};
    if (html) {
      unpackedArguments.push_back("/HTML");
      directArguments.push_back("/HTML");
    }
    const RunResult unpacked = RunQuorbix(unpackedArguments, dir.path());
    const RunResult direct = RunQuorbix(directArguments, dir.path());
    EXPECT_EQ(unpacked.status, 0);
    EXPECT_EQ(direct.status, 0);
    const std::string report = html ? "RESULT.HTM" : "RESULT.TXT";
    const std::string expected = ReadFile(dir.path() / "unpacked" / report);
    EXPECT_NE(expected.find("117"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.path() / "direct" / report), expected);
    std::string console = unpacked.output;
    for (std::size_t at; (at = console.find("UNPACKED")) != std::string::npos;) {
      console.replace(at, 8, "DIRECT");
    }
    EXPECT_EQ(direct.output, WithResultFileLine(console));
  }
}

TEST(RealGameEndToEnd, ADamagedResultFileIsErrorSevenAndWritesNothing) {
  TempDirectory dir;
  const std::filesystem::path data = kSourceDir / "tests" / "data" / "realgame";
  WriteFile(dir.path() / "game" / "QUORBIX.INI", "[SECTORES]\r\n[COMENTARIOS]\r\n");
  std::filesystem::copy(data / "XYPLAN.DAT", dir.path() / "game");
  // Player 11's data under player 3's name.
  std::filesystem::copy(data / "PLAYER11.RST", dir.path() / "game" / "PLAYER3.RST");
  const RunResult result =
      RunQuorbix({"game", "/RST", "/NP=X", "/P=5"}, dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(result.status, 7);
  const std::string block = std::string(68, '-') +
                            "\nError 007\nArchivo de resultados dañado o de otro jugador:\n"
                            "GAME\\PLAYER3.RST\n" +
                            std::string(68, '-') + "\n";
  EXPECT_NE(result.output.find(block), std::string::npos) << result.output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "game" / "RESULT.TXT"));
}

}  // namespace
}  // namespace quorbix::e2e

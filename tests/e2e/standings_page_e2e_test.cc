// The standings page end to end: the example game with its three turns of history, the page
// read back as XML and checked against the text report, the census and the history of the same
// run, each parsed here on its own terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "e2e/run_executable.h"
#include "testing/golden_files.h"
#include "testing/xml_document.h"

namespace quorbix::e2e {
namespace {

using testing::XmlElement;

const std::filesystem::path kSourceDir = QUORBIX_SOURCE_DIR;
const std::string kDoctype = "<!DOCTYPE html>\r\n";
constexpr int kPlanetsToComplete = 10;

// The example game's races that sent files, in the report's column order, as UTF-8.
const std::vector<std::string> kRaceNames = {"Fed",    "Lagarto", "Pájaro", "Pirata",
                                             "Cíborg", "Imperio", "Robot",  "Colonia"};

struct Game {
  Game() { std::filesystem::copy(kSourceDir / "examples" / "game", dir.path() / "game"); }
  std::filesystem::path File(const std::string& name) const { return dir.path() / "game" / name; }
  RunResult Run(const std::vector<std::string>& options) const {
    std::vector<std::string> arguments = {"game"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunQuorbix(arguments, dir.path(), {{"NO_COLOR", "1"}});
  }
  TempDirectory dir;
};

XmlElement ParsePage(const std::string& page) {
  EXPECT_EQ(page.substr(0, kDoctype.size()), kDoctype);
  return testing::ParseXml(page.substr(kDoctype.size()));
}

const XmlElement* Find(const XmlElement& root, const std::string& name, const std::string& cls) {
  const XmlElement* found = nullptr;
  testing::VisitElements(root, [&](const XmlElement& e, const XmlElement&) {
    if (found == nullptr && e.name == name && e.Attribute("class") == cls) found = &e;
  });
  return found;
}

std::vector<const XmlElement*> BodyRows(const XmlElement& table) {
  std::vector<const XmlElement*> rows;
  for (const XmlElement& part : table.children) {
    if (part.name != "tbody") continue;
    for (const XmlElement& row : part.children) rows.push_back(&row);
  }
  return rows;
}

// The text report's census: counts by sector and column, from its framed rows.
struct ReportTable {
  explicit ReportTable(const std::string& report) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string first, label;
      if (!(words >> first >> label) || first != "=") continue;
      const bool isTotal = label == "Total";
      if (!isTotal && !std::isdigit(static_cast<unsigned char>(label[0]))) continue;
      std::vector<int> row;
      std::vector<bool> marked;
      for (std::string word; words >> word && word != "=";) {
        marked.push_back(word.front() == '<');
        row.push_back(std::stoi(word.front() == '<' ? word.substr(1) : word));
      }
      if (isTotal) {
        totals = row;
      } else {
        counts[std::stoi(label)] = row;
        completed[std::stoi(label)] = marked;
      }
    }
  }
  std::map<int, std::vector<int>> counts;      // by sector, then column
  std::map<int, std::vector<bool>> completed;  // by sector, then column
  std::vector<int> totals;
};

// The history's rows: sum of planets and sectors completed by turn and race name.
struct HistoryFigures {
  explicit HistoryFigures(const std::string& csv) {
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      std::istringstream row(line.substr(0, line.size() - 1));  // without the CR
      for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
      const std::string key = fields[2] + ":" + fields[0];  // race:turn
      planets[key] += std::stoi(fields[4]);
      sectors[key] += std::stoi(fields[5]);
    }
  }
  std::map<std::string, int> planets;
  std::map<std::string, int> sectors;
};

std::map<std::string, int> ChartPoints(const XmlElement& html, const std::string& chart) {
  std::map<std::string, int> points;
  testing::VisitElements(html, [&](const XmlElement& svg, const XmlElement&) {
    if (svg.name != "svg" || svg.Attribute("data-grafico") != chart) return;
    testing::VisitElements(svg, [&](const XmlElement& e, const XmlElement& parent) {
      if (e.Attribute("data-turno").empty()) return;
      const std::string key = parent.Attribute("data-raza") + ":" + e.Attribute("data-turno");
      EXPECT_TRUE(points.emplace(key, std::stoi(e.Attribute("data-valor"))).second) << key;
    });
  });
  return points;
}

TEST(StandingsPageEndToEnd, ThreeTurnsOfTheExampleGame) {
  Game game;
  const std::string history = ReadFile(game.File("HISTORIA.CSV"));
  const RunResult result = game.Run({"/WEB", "/HIST=HISTORIA.CSV"});
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.output.find(" Preparando la página web...\n"), std::string::npos);
  // The committed history already holds this turn as the run writes it.
  EXPECT_EQ(ReadFile(game.File("HISTORIA.CSV")), history);
  const std::string report = ReadFile(game.File("RESULT.TXT"));
  testing::ExpectGoldenFile(report, "tests/golden/example_game/RESULT.TXT");

  const std::string page = ReadFile(game.File("RESULT.HTML"));
  // Its bytes on every host: ExampleGameEndToEnd.StandingsPage.
  const XmlElement html = ParsePage(page);
  const ReportTable table(Cp850ToUtf8(report, false));
  ASSERT_EQ(table.counts.size(), 12u);

  // The census table, cell by cell, as the report counts and marks it.
  const XmlElement* census = Find(html, "table", "censo");
  ASSERT_NE(census, nullptr);
  const std::vector<const XmlElement*> rows = BodyRows(*census);
  ASSERT_EQ(rows.size(), 12u);
  for (const XmlElement* row : rows) {
    const int sector = std::stoi(row->children.at(0).text);
    ASSERT_EQ(row->children.size(), kRaceNames.size() + 1);
    for (std::size_t column = 0; column < kRaceNames.size(); ++column) {
      const XmlElement& cell = row->children[column + 1];
      const bool marked = cell.text.rfind("★ ", 0) == 0;
      EXPECT_EQ(marked, table.completed.at(sector)[column]) << sector << " " << column;
      EXPECT_EQ(marked, cell.Attribute("class").rfind("hecho ", 0) == 0);
      EXPECT_EQ(std::stoi(marked ? cell.text.substr(4) : cell.text),
                table.counts.at(sector)[column]);
    }
  }

  // The standings: each race's planets are the report's total, its sectors those it marks.
  const XmlElement* standings = Find(html, "table", "clasificacion");
  ASSERT_NE(standings, nullptr);
  std::set<std::string> named;
  int lastSectors = 99, lastPlanets = 1 << 30;
  for (const XmlElement* row : BodyRows(*standings)) {
    const std::string name = row->children.at(1).text;
    if (row->Attribute("class").rfind("sin-turno", 0) == 0) {
      EXPECT_EQ(name, "Fascista");  // sent turns 40 and 41, not 42
      continue;
    }
    const auto column = static_cast<std::size_t>(
        std::find(kRaceNames.begin(), kRaceNames.end(), name) - kRaceNames.begin());
    ASSERT_LT(column, kRaceNames.size()) << name;
    named.insert(name);
    std::string which;
    int sectors = 0;
    for (const auto& [sector, marks] : table.completed) {
      if (!marks[column]) continue;
      ++sectors;
      which += (which.empty() ? "" : "|") + std::to_string(sector);
    }
    const int planets = std::stoi(row->children.at(4).text);
    EXPECT_EQ(std::stoi(row->children.at(2).text), sectors) << name;
    EXPECT_EQ(planets, table.totals[column]) << name;
    std::string listed = row->children.at(3).text;
    for (const std::string joint : {", ", " y "}) {
      for (std::size_t at; (at = listed.find(joint)) != std::string::npos;)
        listed.replace(at, joint.size(), "|");
    }
    EXPECT_EQ(listed, sectors == 0 ? "ninguno" : which) << name;
    // Ranked by sectors, then planets.
    EXPECT_TRUE(sectors < lastSectors || (sectors == lastSectors && planets <= lastPlanets));
    lastSectors = sectors;
    lastPlanets = planets;
  }
  EXPECT_EQ(named.size(), kRaceNames.size());

  // The charts: one point per race and turn of the history, its value the history's.
  const HistoryFigures figures(history);
  EXPECT_EQ(ChartPoints(html, "planetas"), figures.planets);
  EXPECT_EQ(ChartPoints(html, "sectores"), figures.sectors);
  EXPECT_EQ(figures.planets.size(), 9u + 9u + 8u);  // turns 40 and 41 with race 4, then 42

  // The same inputs give the same bytes: no date, nothing of the run's moment.
  ASSERT_EQ(game.Run({"/WEB", "/HIST=HISTORIA.CSV"}).status, 0);
  EXPECT_EQ(ReadFile(game.File("RESULT.HTML")), page);
}

TEST(StandingsPageEndToEnd, TheSettingAsksForItTooAndWithoutEitherThereIsNone) {
  Game game;
  ASSERT_EQ(game.Run({}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(game.File("RESULT.HTML")));
  const std::string configuration = ReadFile(game.File("QUORBIX.INI"));
  WriteFile(game.File("QUORBIX.INI"), "WEB=SI\r\n" + configuration);
  const RunResult result = game.Run({"/R=INFORME.TXT", "/HTML"});
  ASSERT_EQ(result.status, 0) << result.errors;
  // Beside the report; the page of /HTML is its own file.
  const XmlElement html = ParsePage(ReadFile(game.File("INFORME.HTML")));
  EXPECT_TRUE(std::filesystem::exists(game.File("INFORME.HTM")));
  // One turn: no history charts.
  EXPECT_TRUE(ChartPoints(html, "planetas").empty());
}

}  // namespace
}  // namespace quorbix::e2e

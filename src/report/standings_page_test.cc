#include "report/standings_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "driver/output_plan.h"
#include "report/census_csv.h"
#include "report/census_table.h"
#include "testing/report_fixture.h"
#include "testing/xml_document.h"

namespace quorbix {
namespace {

using testing::ParseXml;
using testing::ReportFixture;
using testing::VisitElements;
using testing::XmlElement;

constexpr std::string_view kDoctype = "<!DOCTYPE html>";

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // The file test compares this text with the stored page byte for byte, so the line ends must be
  // CR LF, the last line's included.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The page as XML: it is written so that an XML reader takes it, once past its doctype.
XmlElement Parse(const std::vector<std::string>& lines) {
  EXPECT_EQ(lines.front(), kDoctype);
  // The 2 is the CR LF that Joined puts after the doctype: 15 characters and 2 more are skipped,
  // and the XML starts at the second line. The page must have at least one line.
  return ParseXml(Joined(lines).substr(kDoctype.size() + 2));
}

CensusCsvRow Row(std::int16_t turn, int sector, int race, const char* name, std::uint32_t planets,
                 bool completed) {
  return CensusCsvRow{turn, sector, race, name, planets, completed};
}

bool HasClass(const XmlElement& e, const std::string& name) {
  // Blanks around both the list and the name make only whole class names match: "hecho" is found
  // in "hecho r1" but would not be in "hechos".
  const std::string classes = " " + e.Attribute("class") + " ";
  return classes.find(" " + name + " ") != std::string::npos;
}

const XmlElement* FindFirst(const XmlElement& root, const std::string& name,
                            const std::string& className = "") {
  const XmlElement* found = nullptr;
  VisitElements(root, [&](const XmlElement& e, const XmlElement&) {
    // The visit goes on after a match, so the null test is what keeps the first element instead of
    // the last. An empty class name accepts any class.
    if (found == nullptr && e.name == name && (className.empty() || HasClass(e, className)))
      found = &e;
  });
  return found;
}

// The cells of each body row of a table, as "text" (a row's header cell first).
std::vector<std::vector<std::string>> BodyRows(const XmlElement& table) {
  std::vector<std::vector<std::string>> rows;
  const XmlElement* body = FindFirst(table, "tbody");
  // A table without a body gives no rows, so the caller's comparison fails with a readable
  // difference.
  if (body == nullptr) return rows;
  for (const XmlElement& row : body->children) {
    std::vector<std::string>& cells = rows.emplace_back();
    for (const XmlElement& cell : row.children) cells.push_back(cell.text);
  }
  return rows;
}

// Orion's census at turn 25 (races 1, 2 and 5; race 1 completes sector 1, race 2 sector 2),
// and the history's turn 24 before it: race 1 held sector 2 then, race 4 sent a turn, race 5
// did not.
struct OrionWithHistory : ReportFixture {
  OrionWithHistory() {
    FillOrion();
    history = {Row(24, 1, 1, "Fed", 1, false),
               Row(24, 1, 2, "Liz", 4, false),
               Row(24, 1, 4, "Fascista \xC3\xB1", 1, false),
               Row(24, 2, 1, "Fed", 4, true),
               Row(24, 2, 2, "Liz", 0, false),
               Row(24, 2, 4, "Fascista \xC3\xB1", 0, false)};
  }
  std::vector<CensusCsvRow> history;
  PastTurns Past() const { return SummarizePastTurns(history, census.turn); }
};

TEST(StandingsPage, IsOneAccessibleDocumentWithoutAnythingFromOutside) {
  OrionWithHistory game;
  const std::vector<std::string> lines = BuildStandingsPage(game.Input(), game.Past());
  const XmlElement html = Parse(lines);
  EXPECT_EQ(html.name, "html");
  EXPECT_EQ(html.Attribute("lang"), "es");
  int tables = 0, charts = 0;
  std::map<std::string, std::string> texts;  // of the elements with an id
  VisitElements(html, [&](const XmlElement& e, const XmlElement&) {
    if (e.Attribute("id") != "") texts[e.Attribute("id")] = e.text;
  });
  VisitElements(html, [&](const XmlElement& e, const XmlElement& parent) {
    if (e.name == "table") {
      ++tables;
      ASSERT_FALSE(e.children.empty());
      EXPECT_EQ(e.children.front().name, "caption");
    }
    if (e.name == "th") {
      EXPECT_NE(e.Attribute("scope"), "") << parent.name;
    }
    // Each picture has a short name of its own, or the text it is named by.
    if (e.name == "svg" && e.Attribute("role") == "img") {
      ++charts;
      const std::string name = e.Attribute("aria-label") != ""
                                   ? e.Attribute("aria-label")
                                   : texts[e.Attribute("aria-labelledby")];
      EXPECT_NE(name, "");
      EXPECT_LT(name.size(), 200u) << name;
    }
    // Every scrolling box is a named region that takes the keyboard's focus.
    if (HasClass(e, "marco")) {
      EXPECT_EQ(e.name, "section");
      EXPECT_NE(e.Attribute("aria-label"), "");
      EXPECT_EQ(e.Attribute("tabindex"), "0");
    }
    // Nothing is fetched and nothing runs.
    EXPECT_NE(e.name, "script");
    EXPECT_NE(e.name, "img");
    EXPECT_EQ(e.Attribute("src"), "") << e.name;
    if (e.name == "link") {
      // The icon only, inline.
      EXPECT_EQ(e.Attribute("rel"), "icon");
      EXPECT_TRUE(e.Attribute("href").starts_with("data:image/svg+xml,")) << e.Attribute("href");
    } else if (e.Attribute("href") != "") {
      EXPECT_TRUE(texts.contains(e.Attribute("href").substr(1)));  // a link within the page
    }
  });
  // The standings, the census, and each chart's figures.
  EXPECT_EQ(tables, 4);
  // The map, and a chart per race of the turns (1, 2, 4 and 5) of each kind.
  EXPECT_EQ(charts, 9);
  const std::string page = Joined(lines);
  EXPECT_EQ(page.find("url("), page.find("url(#"));  // only the map's own patterns
  EXPECT_NE(page.find("prefers-color-scheme:dark"), std::string::npos);
  EXPECT_NE(page.find("@media print"), std::string::npos);
  EXPECT_NE(page.find("Quorbix " QUORBIX_VERSION), std::string::npos);
  // The map is the picture's drawing.
  EXPECT_NE(FindFirst(html, "figure"), nullptr);
}

TEST(StandingsPage, StandingsRankTheRacesAndTellWhatChangedSinceThePreviousTurn) {
  OrionWithHistory game;
  const XmlElement html = Parse(BuildStandingsPage(game.Input(), game.Past()));
  const XmlElement* table = FindFirst(html, "table", "clasificacion");
  ASSERT_NE(table, nullptr);
  const std::vector<std::vector<std::string>> expected = {
      {"1", "Liz", "1", "2", "13", "+1 (gana 2)", "+9"},
      {"2", "Fed", "1", "1", "3", "igual (gana 1, pierde 2)",
       "\xE2\x88\x92"
       "2"},
      {"3", "Pri", "0", "ninguno", "2", "nueva: sin turno anterior"},
      {"\xE2\x80\x93", "Fas",
       "sin turno: no envió archivos (en el turno 24, 0 sectores y 1 planeta)"},
  };
  EXPECT_EQ(BodyRows(*table), expected);

  // Without an earlier turn: no change columns and no chart.
  ReportFixture alone;
  alone.FillOrion();
  const XmlElement single = Parse(BuildStandingsPage(alone.Input(), {}));
  const std::vector<std::vector<std::string>> ranked = {
      {"1", "Liz", "1", "2", "13"}, {"2", "Fed", "1", "1", "3"}, {"3", "Pri", "0", "ninguno", "2"}};
  EXPECT_EQ(BodyRows(*FindFirst(single, "table", "clasificacion")), ranked);
  EXPECT_EQ(FindFirst(single, "svg", "grafico"), nullptr);
}

TEST(StandingsPage, CensusTableMarksCompletedCellsByColourAndText) {
  OrionWithHistory game;
  const XmlElement html = Parse(BuildStandingsPage(game.Input(), game.Past()));
  const XmlElement* table = FindFirst(html, "table", "censo");
  ASSERT_NE(table, nullptr);
  const std::vector<std::vector<std::string>> expected = {{"1", "★ 3", "1", "0"},
                                                          {"2", "0", "★ 12", "2"}};
  EXPECT_EQ(BodyRows(*table), expected);
  std::vector<std::string> marked;
  VisitElements(*table, [&](const XmlElement& e, const XmlElement&) {
    if (e.name == "td" && HasClass(e, "hecho")) marked.push_back(e.Attribute("class"));
  });
  EXPECT_EQ(marked, (std::vector<std::string>{"hecho r1", "hecho r2"}));
  const XmlElement* totals = FindFirst(*table, "tfoot");
  ASSERT_NE(totals, nullptr);
  std::vector<std::string> cells;
  for (const XmlElement& cell : totals->children.at(0).children) cells.push_back(cell.text);
  EXPECT_EQ(cells, (std::vector<std::string>{"Total", "3", "13", "2"}));
  EXPECT_NE(FindFirst(html, "ul", "leyenda"), nullptr);
  // A short census shows unfolded, a long one folded, so that what follows is in reach.
  EXPECT_EQ(FindFirst(html, "details")->Attribute("open"), "open");
  game.sectors.highestSector = kMostUnfoldedSectors + 1;
  const XmlElement longer = Parse(BuildStandingsPage(game.Input(), game.Past()));
  EXPECT_EQ(FindFirst(longer, "details")->Attribute("open"), "");
  EXPECT_EQ(BodyRows(*FindFirst(longer, "table", "censo")).size(), 61u);
}

// Each chart's markers, as "race:turn=value", in document order.
std::vector<std::string> ChartPoints(const XmlElement& html, const std::string& chart) {
  std::vector<std::string> points;
  VisitElements(html, [&](const XmlElement& svg, const XmlElement&) {
    if (svg.name != "svg" || svg.Attribute("data-grafico") != chart) return;
    VisitElements(svg, [&](const XmlElement& e, const XmlElement& parent) {
      // Only markers carry a turn; the race is read from the element that encloses them.
      if (e.Attribute("data-turno") != "")
        points.push_back(parent.Attribute("data-raza") + ":" + e.Attribute("data-turno") + "=" +
                         e.Attribute("data-valor"));
    });
  });
  return points;
}

TEST(StandingsPage, ChartsFollowTheHistoryWithAGapForATurnNotSent) {
  OrionWithHistory game;
  const XmlElement html = Parse(BuildStandingsPage(game.Input(), game.Past()));
  EXPECT_EQ(ChartPoints(html, "sectores"),
            (std::vector<std::string>{"1:24=1", "1:25=1", "2:24=0", "2:25=1", "4:24=0", "5:25=0"}));
  EXPECT_EQ(
      ChartPoints(html, "planetas"),
      (std::vector<std::string>{"1:24=5", "1:25=3", "2:24=4", "2:25=13", "4:24=1", "5:25=2"}));
  // Each race's chart named as the history gives it; race 4, which stopped, says when.
  std::vector<std::string> names;
  VisitElements(*FindFirst(html, "ul", "multiples"), [&](const XmlElement& e, const XmlElement&) {
    if (e.name == "svg") names.push_back(e.Attribute("aria-label"));
  });
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Fed: 1 sector en el turno 25; el máximo, 1.",
                       "Liz: 1 sector en el turno 25; el máximo, 1.",
                       "Fascista \xC3\xB1: 0 sectores en el turno 24, su último; el máximo, 0.",
                       "Pri: 0 sectores en el turno 25; el máximo, 0."}));
  // The same figures in a table, a turn in each row; a dash where a race sent no turn.
  const XmlElement* table = FindFirst(html, "table", "datos");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Attribute("data-grafico"), "sectores");
  const std::vector<std::vector<std::string>> rows = {{"24", "1", "0", "0", "\xE2\x80\x93"},
                                                      {"25", "1", "1", "\xE2\x80\x93", "0"}};
  EXPECT_EQ(BodyRows(*table), rows);
  // A line only where a race has two turns in a row.
  int lines = 0;
  VisitElements(html,
                [&](const XmlElement& e, const XmlElement&) { lines += e.name == "polyline"; });
  EXPECT_EQ(lines, 4);
}

TEST(StandingsPage, TextFromTheConfigurationIsShownNotObeyed) {
  OrionWithHistory game;
  const std::string hostile = "<script>alert('x')</script> &amp; \x01\xa4";
  const std::string shown = "<script>alert('x')</script> &amp; ?\xC3\xB1";
  game.settings.gameName = hostile;
  game.settings.raceNames[1] = hostile;
  game.AddComment(hostile);
  const XmlElement html = Parse(BuildStandingsPage(game.Input(), game.Past()));
  int seen = 0;
  VisitElements(html, [&](const XmlElement& e, const XmlElement&) {
    EXPECT_NE(e.name, "script");
    seen += e.text == shown || e.text == shown + " \xE2\x80\x93 Turno 25";
  });
  // The title, the heading, the standings, the census heading, the charts' names and tables'
  // headings and the comment.
  EXPECT_GE(seen, 6);
}

TEST(StandingsPage, IsWrittenBesideTheReportAfterItsConsoleLine) {
  OrionWithHistory game;
  game.settings.writeStandingsPage = true;
  game.settings.reportPath = FixedField("C:\\JUEGO\\informe.v1.txt", 73);
  const std::vector<std::string> outputs =
      PlanOutputs(game.services.context, game.settings).Paths();
  // The page goes in the report's directory, after the report in the plan, and its name loses
  // ".v1" as well as ".txt".
  EXPECT_EQ(outputs,
            (std::vector<std::string>{"C:\\JUEGO\\informe.v1.txt", "C:\\JUEGO\\INFORME.HTML"}));
  // Without a history, the page shows this turn alone.
  ASSERT_EQ(game.WriteAs(OutputKind::kStandingsPage, outputs[1]), 0);
  // The expected page is built with no earlier turns, although the fixture's history is filled:
  // that history reaches a page only when passed by hand.
  EXPECT_EQ(game.fileSystem.Contents("C:\\JUEGO\\INFORME.HTML"),
            Joined(BuildStandingsPage(game.Input(), {})));
  // The console receives code page 850, where "á" is one byte, so the expected text is converted
  // before comparing.
  EXPECT_EQ(game.console.Text(), Cp850(" Preparando la página web...\n").str());
}

}  // namespace
}  // namespace quorbix

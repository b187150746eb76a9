/*
 * Checks the archive's names, links, index and relinking on literal strings, without touching a
 * folder. The cases build on each other: first the names, then the links and the index that carry
 * them, and last the navigation line that RelinkedPage has to find and exchange. The index is
 * parsed as XML and its rows are flattened to plain text, so that those checks rest on links,
 * cells and order rather than on exact markup.
 */
#include "report/turn_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/xml_document.h"

namespace quorbix {
namespace {

// Names come out in upper case whatever the case of the page's name, and the cut is at the first
// dot, so INFORME.X.HTML loses its X too. The turns just outside the range, -1 and 10000, give no
// name.
TEST(TurnArchive, NamesSortByTurnAndOnlyTheArchivesNamesAreTaken) {
  EXPECT_EQ(TurnPageName("RESULT.HTML", 42), "RESULT-0042.HTML");
  EXPECT_EQ(TurnPageName("result.html", 0), "RESULT-0000.HTML");
  EXPECT_EQ(TurnPageName("INFORME.X.HTML", 9999), "INFORME-9999.HTML");
  EXPECT_EQ(TurnPageName("RESULT.HTML", 10000), std::nullopt);
  EXPECT_EQ(TurnPageName("RESULT.HTML", -1), std::nullopt);
  EXPECT_EQ(ArchiveIndexName("RESULT.HTML"), "RESULT-TURNOS.HTML");
  struct Case {
    std::string name;
    std::optional<std::int16_t> turn;
  };
  // An empty turn means that the name must be refused. Among the near misses, "+042" has the right
  // length but a sign where a digit belongs, RESULX has the stem's length with one letter changed,
  // and XRESULT only ends in the stem.
  const std::vector<Case> cases = {
      {"RESULT-0042.HTML", 42}, {"result-0042.html", 42},  {"RESULT-9999.HTML", 9999},
      {"RESULT-042.HTML", {}},  {"RESULT-00042.HTML", {}}, {"RESULT-004A.HTML", {}},
      {"RESULT-0042.HTM", {}},  {"OTRO-0042.HTML", {}},    {"RESULT-TURNOS.HTML", {}},
      {"RESULT.HTML", {}},      {"RESULT-+042.HTML", {}},  {"XRESULT-0042.HTML", {}},
      {"RESULX-0042.HTML", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TurnOfPageName("RESULT.HTML", c.name), c.turn) << c.name;
}

TEST(TurnArchive, APageLinksTheTurnsEitherSideAndTheIndex) {
  // The gap between 3 and 7 shows that the neighbours are the nearest turns in the set, not the
  // turn plus or minus one: 3 links forward to 7.
  const std::set<std::int16_t> turns = {3, 7, 8};
  const PageLinks first = TurnPageLinks("RESULT.HTML", turns, 3);
  EXPECT_EQ(first.index, "RESULT-TURNOS.HTML");
  EXPECT_EQ(first.previous, "");
  EXPECT_EQ(first.next, "RESULT-0007.HTML");
  const PageLinks middle = TurnPageLinks("RESULT.HTML", turns, 7);
  EXPECT_EQ(middle.previous, "RESULT-0003.HTML");
  EXPECT_EQ(middle.next, "RESULT-0008.HTML");
  EXPECT_EQ(TurnPageLinks("RESULT.HTML", turns, 8).next, "");
}

TEST(TurnArchive, TheIndexListsTheTurnsLatestFirstWithTheirLeaders) {
  PastTurns figures;
  figures[41][2] = RaceTurn{"Liz", {1, 2}, 30};
  // This race leads by the length of its list, three against two, although the other's last figure
  // is higher (30 against 10). Its row must read 3 and 10.
  figures[41][5] = RaceTurn{"Pir<a>", {4, 5, 6}, 10};
  figures[42][3] = RaceTurn{"Vieja", {7}, 1};
  // Turn 42's figures are the run's own, not the history's: no race has sent its turn.
  const std::string page =
      BuildArchiveIndex("Ori\xA2n & co", "RESULT.HTML", {40, 41, 42}, figures, 42, {});
  ASSERT_TRUE(page.starts_with("<!DOCTYPE html>\r\n"));
  ASSERT_TRUE(page.ends_with("</html>\r\n"));
  // The doctype is 15 characters and its CR LF two more, so the root element starts at 17; the
  // assertion on the page's start has made sure of that.
  const testing::XmlElement html = testing::ParseXml(page.substr(17));
  EXPECT_EQ(html.Attribute("lang"), "es");
  std::vector<std::string> rows;
  testing::VisitElements(html, [&](const testing::XmlElement& e, const testing::XmlElement&) {
    if (e.name == "title") {
      EXPECT_EQ(e.text, "Ori\xC3\xB3n & co \xE2\x80\x93 Todos los turnos");
    }
    // A row counts as a turn's only when its first cell is a th with a child element, the link.
    // The name is tested first, so that front() is called only on the children of a tr.
    if (e.name != "tr" || e.children.front().name != "th" || e.children.front().children.empty())
      return;
    std::string row = e.children.front().children.front().Attribute("href");
    for (std::size_t k = 1; k < e.children.size(); ++k) row += " " + e.children[k].text;
    rows.push_back(row);
  });
  // Turn 40 has no figures and turn 42 takes the empty `current`, so both rows show dashes.
  EXPECT_EQ(rows,
            (std::vector<std::string>{"RESULT-0042.HTML \xE2\x80\x93 \xE2\x80\x93 \xE2\x80\x93",
                                      "RESULT-0041.HTML Pir<a> 3 10",
                                      "RESULT-0040.HTML \xE2\x80\x93 \xE2\x80\x93 \xE2\x80\x93"}));
}

// A page read back from the folder: its navigation line replaced, every other line kept; a text
// that is not this program's page is refused with the reason.
TEST(TurnArchive, OnlyAPageOfOurFormGetsNewLinks) {
  const std::string old = StandingsNavigationLine({"RESULT-TURNOS.HTML", "RESULT-0040.HTML", ""});
  const std::string renewed =
      StandingsNavigationLine({"RESULT-TURNOS.HTML", "RESULT-0040.HTML", "RESULT-0042.HTML"});
  const std::string page = "<!DOCTYPE html>\r\n<body>\r\n" + old + "\r\n<p>x</p>\r\n";
  std::string why;
  const auto lines = RelinkedPage(page, "RESULT.HTML", renewed, why);
  ASSERT_TRUE(lines) << why;
  EXPECT_EQ(*lines, (std::vector<std::string>{"<!DOCTYPE html>", "<body>", renewed, "<p>x</p>"}));
  // Every form StandingsNavigationLine makes is taken.
  for (const PageLinks& links :
       {PageLinks{"RESULT-TURNOS.HTML", "", ""},
        PageLinks{"RESULT-TURNOS.HTML", "", "RESULT-0001.HTML"},
        PageLinks{"RESULT-TURNOS.HTML", "RESULT-0001.HTML", "RESULT-0003.HTML"}})
    EXPECT_TRUE(RelinkedPage(StandingsNavigationLine(links) + "\r\n", "RESULT.HTML", renewed, why))
        << why;

  // Changes the first occurrence of `from` in a fresh copy of the accepted page. `from` must occur
  // there: otherwise find gives npos and replace throws std::out_of_range.
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = page;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::vector<std::string> refused = {
      "",
      page.substr(0, page.size() - 2),                       // the last line cut short
      replaced("<body>\r\n", "<body>\n"),                    // a lone LF
      replaced(old, "<p>no navigation</p>"),                 // none
      replaced("<p>x</p>", old),                             // two
      replaced("RESULT-0040.HTML", "https://example.com/"),  // a link elsewhere
      replaced("RESULT-0040.HTML", "RESULT-0040.HTML\" onclick=\"x"),
      replaced("RESULT-0040.HTML", "RESULT-040.HTML"),
      replaced("RESULT-TURNOS.HTML", "OTRO-TURNOS.HTML"),
      replaced("aria-label=\"Turnos\"", "aria-label=\"Turnos\" hidden"),
      replaced("Turno anterior", "<script>x</script>"),
  };
  for (const std::string& text : refused) {
    // Emptied before each call, so that the reason of an earlier refusal cannot pass for this
    // one's.
    why.clear();
    EXPECT_FALSE(RelinkedPage(text, "RESULT.HTML", renewed, why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

}  // namespace
}  // namespace quorbix

#include "report/star_map_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "report/line_collector.h"
#include "report/race_marks.h"
#include "report/race_palette.h"
#include "report/star_map_legend.h"
#include "state/error_blocks.h"
#include "testing/report_fixture.h"
#include "testing/xml_document.h"

namespace quorbix {
namespace {

using testing::ParseXml;
using testing::ReportFixture;
using testing::VisitElements;
using testing::XmlElement;

// Ends every line with CR LF, the last one too. The written file is compared with this text as a
// whole, so its line endings are tested with it.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

XmlElement Picture(const ReportInput& input) {
  return ParseXml(Joined(BuildStarMapPicture(input)));
}

// The nested map element: the outer picture holds the title and the legend around it.
const XmlElement& MapOf(const XmlElement& root) {
  // Looks at direct children only and returns a reference into root, so root has to outlive the
  // result.
  for (const XmlElement& child : root.children) {
    if (child.name == "svg") return child;
  }
  throw testing::XmlError("no map");
}

// The fill of each planet's marker on the map (filled markers: those of the races here),
// counted.
std::map<std::string, int> DotsByColour(const XmlElement& map) {
  std::map<std::string, int> dots;
  VisitElements(map, [&](const XmlElement& e, const XmlElement& parent) {
    if (e.name == "path" || e.name == "circle")
      ++dots[e.Attribute("fill", parent.Attribute("fill"))];
  });
  return dots;
}

// The texts centred on their sector, as "text@x", and the others (numbers in a corner).
std::vector<std::string> CentredTexts(const XmlElement& map, bool centred = true) {
  std::vector<std::string> texts;
  VisitElements(map, [&](const XmlElement& e, const XmlElement&) {
    if (e.name == "text" && (e.Attribute("text-anchor") == "") == centred)
      texts.push_back(centred ? e.text + "@" + e.Attribute("x") : e.text);
  });
  return texts;
}

// Every text of the element and below, in document order.
std::vector<std::string> Texts(const XmlElement& root) {
  std::vector<std::string> texts;
  VisitElements(root, [&](const XmlElement& e, const XmlElement&) {
    // Both element names are gathered into one list, whose first entry the tests take as the
    // picture's heading.
    if (e.name == "text" || e.name == "title") texts.push_back(e.text);
  });
  return texts;
}

// The corners are the upper left (x1, y1) and the lower right (x2, y2) with y growing upward, so a
// usual rectangle has x1 <= x2 and y1 >= y2.
void AddRectangle(SectorTable& sectors, float sector, float x1, float y1, float x2, float y2) {
  sectors.rectangles[sectors.rectangleCount++] = SectorRectangle{sector, x1, y1, x2, y2};
  // The cast drops a fraction: sector 1.5 raises the highest sector to 1 only.
  if (sector > sectors.highestSector) sectors.highestSector = static_cast<std::int16_t>(sector);
}

// Sector 1 of two rectangles completed by races 1 and 2, sector 2 by race 5 alone, sector 3 by
// nobody; planets owned by 1, 2 and 5 and some that no race owns.
struct SmallGame : ReportFixture {
  SmallGame() {
    settings.gameName = FixedField("Orion", 69);
    settings.planetsToComplete = 2;
    census.turn = 25;
    Present({1, 2, 5});
    AddRectangle(sectors, 1, 0, 100, 50, 0);
    AddRectangle(sectors, 1, 50, 100, 200, 0);  // the larger one
    AddRectangle(sectors, 2, 200, 100, 300, 0);
    AddRectangle(sectors, 3, 0, 200, 300, 100);
    // Indexed by sector, then race. Against the threshold of 2, sector 1 is complete for races 1
    // and 2 and sector 2 for race 5, while the single planet in sector 3 falls short.
    census.counts[1][1] = 2;
    census.counts[1][2] = 3;
    census.counts[2][5] = 2;
    census.counts[3][5] = 1;
    // Planets are numbered from 1, so entry 0 only fills the place. Planets 1 and 2 belong to race
    // 1, 3 to 5 to race 2, 6 and 7 to race 5, and 8 to 10 to nobody.
    const int owners[] = {0, 1, 1, 2, 2, 2, 5, 5, 0, 0, 0};
    for (int planet = 1; planet <= 10; ++planet) {
      starMap[planet] = StarMapEntry{static_cast<std::int16_t>(planet * 25),
                                     static_cast<std::int16_t>(planet * 15), 0};
      census.owners[planet] = static_cast<std::int8_t>(owners[planet]);
    }
    // Comes after the loop, which had put planet 10 at (250, 150). Unowned dots are therefore
    // expected to number 2, for planets 8 and 9, and not 3.
    starMap[10] = StarMapEntry{0, 0, 0};  // at (0, 0): not on the map
  }
};

TEST(StarMapPicture, DrawsPlanetsInTheirOwnersColoursAndFillsCompletedSectors) {
  SmallGame game;
  const XmlElement root = Picture(game.Input());
  EXPECT_EQ(root.name, "svg");
  const XmlElement& map = MapOf(root);
  const std::map<std::string, int> expected = {{std::string(RaceColour(0)), 2},
                                               {std::string(RaceColour(1)), 2},
                                               {std::string(RaceColour(2)), 3},
                                               {std::string(RaceColour(5)), 2}};
  EXPECT_EQ(DotsByColour(map), expected);

  // y grows upward on the map: a planet at y = 15 is drawn at -15. Each race's planets have
  // its marker's shape.
  bool found = false;
  std::set<std::string> shapes;
  VisitElements(map, [&](const XmlElement& e, const XmlElement&) {
    found =
        found || (e.name == "circle" && e.Attribute("cx") == "25" && e.Attribute("cy") == "-15");
    if (e.name == "circle") shapes.insert("circle");
    if (e.name == "path") shapes.insert(e.Attribute("d").substr(e.Attribute("d").find('m'), 4));
  });
  EXPECT_TRUE(found);
  EXPECT_EQ(shapes.size(), 3u);  // circles (unowned and race 1), and races 2's and 5's shapes

  // Filled rectangles: both of sector 1 striped, sector 2 in race 5's colour, none for sector 3.
  std::vector<std::string> fills;
  std::set<std::string> outlines;
  std::map<std::string, std::vector<std::string>> stripes;
  VisitElements(map, [&](const XmlElement& e, const XmlElement& parent) {
    if (e.name == "rect" && parent.name == "pattern")
      stripes[parent.Attribute("id")].push_back(e.Attribute("fill"));
    if (e.name == "rect" && e.Attribute("fill") != "" && parent.name == "g")
      fills.push_back(e.Attribute("fill"));
    if (e.name == "rect" && parent.Attribute("fill") == "none")
      outlines.insert(e.Attribute("x") + "," + e.Attribute("y"));
  });
  ASSERT_EQ(stripes.size(), 1u);
  const std::string pattern = stripes.begin()->first;
  EXPECT_EQ(stripes.begin()->second,
            (std::vector<std::string>{std::string(RaceColour(1)), std::string(RaceColour(2))}));
  EXPECT_EQ(fills, (std::vector<std::string>{"url(#" + pattern + ")", "url(#" + pattern + ")",
                                             std::string(RaceColour(5))}));
  EXPECT_EQ(outlines, (std::set<std::string>{"0,-100", "50,-100", "200,-100", "0,-200"}));

  // At the centre of each sector's larger rectangle, the short names of the races that complete
  // it, or else its number; the completed ones' numbers in a corner.
  EXPECT_EQ(CentredTexts(map), (std::vector<std::string>{"Fed/Liz@125", "Pri@250", "3@150"}));
  EXPECT_EQ(CentredTexts(map, false), (std::vector<std::string>{"1", "2"}));

  const std::vector<std::string> texts = Texts(root);
  EXPECT_EQ(texts.front(), "Orion - Turno: 25");
  for (const char* legend : {"Fed", "2 planetas, 1 sector", "Liz", "3 planetas, 1 sector", "Pri",
                             "3 planetas, 1 sector"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), legend), texts.end()) << legend;
  }
}

TEST(StarMapPicture, IsWrittenBesideTheReportAfterItsConsoleLine) {
  SmallGame game;
  game.settings.drawStarMap = true;
  game.settings.reportPath = FixedField("C:\\JUEGO\\informe.txt", 73);
  RunSettings settings = game.settings;
  // Cleared on a copy, so the plan holds just the report and the picture. The picture takes the
  // report's folder and its base name in capitals, with the extension replaced.
  settings.historyPath.clear();
  const std::vector<std::string> outputs = PlanOutputs(game.services.context, settings).Paths();
  EXPECT_EQ(outputs,
            (std::vector<std::string>{"C:\\JUEGO\\informe.txt", "C:\\JUEGO\\INFORME.SVG"}));
  ASSERT_EQ(game.WriteAs(OutputKind::kStarMapPicture, outputs[1]), 0);
  EXPECT_EQ(game.fileSystem.Contents("C:\\JUEGO\\INFORME.SVG"),
            Joined(BuildStarMapPicture(game.Input())));
  EXPECT_EQ(game.console.Text(), " Dibujando el mapa...\n");

  ReportFixture without;
  EXPECT_EQ(PlanOutputs(without.services.context, without.settings).outputs.size(), 1u);
}

TEST(StarMapPicture, HostileTextStaysText) {
  struct Case {
    std::string cp850;
    std::string shown;
  };
  const Case cases[] = {
      {"<b a='1'>&amp;\"x\x01\x1b[31m\x7f]]>\xa4", "<b a='1'>&amp;\"x??[31m?]]>\xC3\xB1"},
      // Lines far longer than any name the game files hold.
      {std::string(300, '"') + std::string(300, '\xb0'), std::string(300, '"') +
                                                             [] {
                                                               std::string shaded;
                                                               for (int i = 0; i < 300; ++i)
                                                                 shaded += "\xE2\x96\x91";
                                                               return shaded;
                                                             }()},
  };
  for (const Case& c : cases) {
    SmallGame game;
    game.settings.gameName = c.cp850;
    game.settings.raceNames[1] = c.cp850;
    const XmlElement root = Picture(game.Input());
    const std::vector<std::string> texts = Texts(root);
    EXPECT_EQ(texts.front(), c.shown + " - Turno: 25");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), c.shown), 1);  // the title
    // The legend: the name with its short name.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [&](const std::string& t) { return t.starts_with(c.shown + " ("); }),
              1);
  }
}

TEST(StarMapPicture, SectorNumbersAndStripesWhateverTheOrderOfTheRectangles) {
  ReportFixture f;
  f.Present({1, 2, 10});
  f.settings.planetsToComplete = 1;
  AddRectangle(f.sectors, 3, 0, 10, 10, 0);
  AddRectangle(f.sectors, 1, 20, 10, 30, 0);
  AddRectangle(f.sectors, 2, 40, 10, 50, 0);
  AddRectangle(f.sectors, 1, 60, 20, 80, 0);   // sector 1's largest
  AddRectangle(f.sectors, 3, 90, 10, 100, 0);  // as large as sector 3's first
  f.census.counts[1][1] = f.census.counts[1][2] = 1;
  f.census.counts[2][1] = f.census.counts[2][10] = 1;
  f.census.counts[3][10] = 1;
  const XmlElement map = MapOf(Picture(f.Input()));

  std::vector<std::string> patterns;
  std::map<std::string, std::vector<std::string>> stripes;
  std::vector<std::string> fills;
  VisitElements(map, [&](const XmlElement& e, const XmlElement& parent) {
    if (e.name == "pattern") patterns.push_back(e.Attribute("id"));
    if (e.name == "rect" && parent.name == "pattern")
      stripes[parent.Attribute("id")].push_back(e.Attribute("fill"));
    if (e.name == "rect" && parent.Attribute("fill-opacity") != "")
      fills.push_back(e.Attribute("x") + ":" + e.Attribute("fill"));
  });
  // Each sector labelled once, at the centre of its largest rectangle (the first of equals).
  std::vector<std::string> places;
  for (const std::string& text : CentredTexts(map)) places.push_back(text.substr(text.find('@')));
  EXPECT_EQ(places, (std::vector<std::string>{"@70", "@45", "@5"}));
  // The patterns in the order of their names, whatever the order of the sectors.
  EXPECT_EQ(patterns, (std::vector<std::string>{"rayas-1-10", "rayas-1-2"}));
  const std::string c1(RaceColour(1)), c2(RaceColour(2)), c10(RaceColour(10));
  EXPECT_EQ(stripes["rayas-1-10"], (std::vector<std::string>{c1, c10}));
  EXPECT_EQ(stripes["rayas-1-2"], (std::vector<std::string>{c1, c2}));
  EXPECT_EQ(fills,
            (std::vector<std::string>{"0:" + c10, "20:url(#rayas-1-2)", "40:url(#rayas-1-10)",
                                      "60:url(#rayas-1-2)", "90:" + c10}));
}

TEST(StarMapPicture, AnOwnerOutsideTheRacesEndsTheRunWithoutAPicture) {
  // Owners run from 0, for nobody, to 11, so these are the nearest values outside on either side.
  for (const std::int8_t owner : {std::int8_t{12}, std::int8_t{-1}}) {
    SmallGame game;
    game.census.owners[3] = owner;
    // The owner is widened to int for the message, as a std::int8_t would be streamed as a
    // character.
    EXPECT_EQ(game.WriteAs(OutputKind::kStarMapPicture, "C:\\JUEGO\\RESULT.SVG"), 99) << int{owner};
    EXPECT_FALSE(game.fileSystem.HasFile("C:\\JUEGO\\RESULT.SVG")) << int{owner};
  }
}

TEST(StarMapPicture, OddGeometryStillMakesAPicture) {
  struct Case {
    const char* name;
    std::vector<SectorRectangle> rectangles;
    std::size_t outlined;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Points and lines without area still get an outline. In the huge case the width is 6e38, beyond
  // the largest float of about 3.4e38, so a difference taken in float would print as infinity.
  const Case cases[] = {
      {"nothing at all", {}, 0},
      {"one point", {{1, 5, 5, 5, 5}}, 1},
      {"huge", {{1, -3e38f, 3e38f, 3e38f, -3e38f}}, 1},
      {"fractional", {{1, 0.25f, 10.5f, 7.75f, 0.1f}}, 1},
      // Numbers repeated from one rectangle to the next are kept: a 0 first must still show.
      {"zero first", {{1, 0, 0, 0, 0}, {1, 0, 0, 10, 0}, {2, 5, 0, 5, -10}}, 3},
      {"skipped: infinite, reversed, sector 0, fractional sector",
       {{1, 0, inf, 10, 0}, {1, 10, 0, 0, 10}, {0, 0, 10, 10, 0}, {1.5f, 0, 10, 10, 0}},
       0},
  };
  for (const Case& c : cases) {
    ReportFixture f;
    f.Present({3});
    f.settings.planetsToComplete = -5;  // every count completes
    for (const SectorRectangle& r : c.rectangles)
      AddRectangle(f.sectors, r.sector, r.x1, r.y1, r.x2, r.y2);
    // Set after the rectangles, whose adding may have left a lower value, so that every case
    // covers sectors 1 and 2, even the one with no rectangles.
    f.sectors.highestSector = 2;
    // Declared outside the macro, whose statement has its own scope; the assertion covers both
    // building and parsing.
    XmlElement root;
    ASSERT_NO_THROW(root = Picture(f.Input())) << c.name;
    std::size_t outlined = 0;
    VisitElements(MapOf(root), [&](const XmlElement& e, const XmlElement& parent) {
      if (e.name == "rect" && parent.Attribute("fill") == "none") {
        ++outlined;
        for (const char* key : {"x", "y", "width", "height"})
          EXPECT_NE(e.Attribute(key), "") << c.name << " " << key;
      }
      for (const char* key : {"x", "y", "width", "height", "viewBox"}) {
        // An "n" or "i" betrays a printed "nan" or "inf". Elements without the attribute pass, as
        // an empty text contains neither.
        EXPECT_EQ(e.Attribute(key).find_first_of("ni"), std::string::npos) << c.name << " " << key;
      }
    });
    EXPECT_EQ(outlined, c.outlined) << c.name;
  }
}

// The game's name, however long, fits the picture's width and stays above the turn.
TEST(StarMapPicture, TheTitleNeverCoversTheTurn) {
  for (const std::size_t length : {5u, 60u, 69u}) {
    SmallGame game;
    game.settings.gameName = std::string(length, 'W');
    const XmlElement root = Picture(game.Input());
    const XmlElement* title = nullptr;
    const XmlElement* turn = nullptr;
    for (const XmlElement& e : root.children) {
      if (e.name == "text" && e.text == game.settings.gameName) title = &e;
      if (e.name == "text" && e.text == "Turno: 25") turn = &e;
    }
    ASSERT_NE(title, nullptr);
    ASSERT_NE(turn, nullptr);
    const double size = std::stod(title->Attribute("font-size"));
    EXPECT_LE(size * 0.62 * static_cast<double>(length), 960.0) << length;
    // The turn's line starts below the title's lowest point.
    EXPECT_GT(std::stod(turn->Attribute("y")) - std::stod(turn->Attribute("font-size")),
              std::stod(title->Attribute("y")) + size * 0.25)
        << length;
  }
}

TEST(StarMapPicture, ShortNamesAreShortAndTellThePresentRacesApart) {
  struct Case {
    std::vector<std::pair<int, std::string>> names;  // as the configuration gives them
    std::vector<std::string> shortNames;             // in race order
  };
  const Case cases[] = {
      {{{1, "Fed"}, {2, "Lagarto"}, {3, "P\xA0jaro"}}, {"Fed", "Lag", "P\xA0j"}},
      {{{1, "Lagartos_Rojo"}, {2, "aves de presa"}, {3, "Uno_Dos_Tres_Cuatro"}},
       {"LR", "Adp", "UDT"}},
      // The same short name twice: the race numbers tell them apart.
      {{{4, "Rebeldes_Azul"}, {9, "Robots_Azules"}, {11, "Rebeldes"}}, {"RA4", "RA9", "Reb"}},
  };
  for (const Case& c : cases) {
    ReportFixture f;
    f.Present({});
    for (const auto& [race, name] : c.names) {
      f.census.missingRaces[race] = false;
      f.settings.raceNames[race] = name;
    }
    const auto shortNames = RaceShortNames(f.Input());
    std::vector<std::string> got;
    for (const auto& [race, name] : c.names)
      got.push_back(shortNames[static_cast<std::size_t>(race)]);
    EXPECT_EQ(got, c.shortNames);
    EXPECT_EQ(shortNames[5], "");  // absent
  }
}

// The page's frame: the map alone, named by the page's text, its small texts marked.
TEST(StarMapPicture, OnThePageTheMapIsNamedByItsTextAlternative) {
  SmallGame game;
  for (int k = 0; k < 30; ++k) AddRectangle(game.sectors, 4, 400 + 10 * k, 10, 409 + 10 * k, 0);
  LineCollector lines;
  const StarMapFacts facts = ReadStarMapFacts(game.Input());
  WriteStarMapDrawing(game.Input(), facts, StarMapFrame{false, "resumen"}, lines);
  const XmlElement root = ParseXml(Joined(lines.lines));
  EXPECT_EQ(root.Attribute("role"), "img");
  EXPECT_EQ(root.Attribute("aria-labelledby"), "resumen");
  for (const std::string& text : Texts(root)) EXPECT_NE(text, "Orion") << "no title on the page";
  int small = 0;
  VisitElements(root, [&](const XmlElement& e, const XmlElement&) {
    small += e.name == "text" && e.Attribute("class") == "fino";
  });
  EXPECT_GE(small, 1);  // the numbers of sectors 1 to 3 would be too small on a phone
  EXPECT_EQ(StarMapSummary(game.Input(), facts),
            "Sectores completados en el turno 25. Fed: 1. Liz: 1. Pri: 2. Los demás sectores, "
            "sin completar.");
}

// The legends' item of sectors of several races, to the byte: its swatch striped in the first
// two present races' colours, in the picture and on the page.
TEST(StarMapPicture, TheLegendsTellSharedSectorsByTheirStripes) {
  SmallGame game;
  const std::string swatch =
      "<rect width=\"52\" height=\"30\" fill=\"#0B1020\"/><defs><pattern id=\"rayas-leyenda\" "
      "patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(45)\" width=\"12\" "
      "height=\"12\"><rect x=\"0\" width=\"6\" height=\"12\" fill=\"" +
      std::string(RaceColour(1)) + "\"/><rect x=\"6\" width=\"6\" height=\"12\" fill=\"" +
      std::string(RaceColour(2)) +
      "\"/></pattern></defs><rect x=\"1\" y=\"1\" width=\"50\" height=\"28\" "
      "fill=\"url(#rayas-leyenda)\" fill-opacity=\"0.6\" stroke=\"#7F8CA8\"/>";
  const std::vector<std::string> picture = BuildStarMapPicture(game.Input());
  const auto row = std::find_if(picture.begin(), picture.end(), [](const std::string& line) {
    return line.find("rayas-leyenda") != std::string::npos;
  });
  ASSERT_GE(std::distance(row, picture.end()), 3);
  EXPECT_EQ(row[0], "<g transform=\"translate(730 280)\">" + swatch + "</g>");
  EXPECT_EQ(row[1], "<text x=\"792\" y=\"293\" fill=\"#F2F2F2\">Varias razas</text>");
  EXPECT_EQ(row[2], "<text x=\"792\" y=\"310\" font-size=\"13\">sector compartido, a rayas</text>");

  LineCollector page;
  WriteHtmlLegend(game.Input(), ReadStarMapFacts(game.Input()), page);
  ASSERT_GE(page.lines.size(), 2u);
  EXPECT_EQ(page.lines[page.lines.size() - 2],
            "<li><svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 52 30\" "
            "aria-hidden=\"true\" focusable=\"false\" "
            "font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">" +
                swatch +
                "</svg><span>Sector completado por varias razas: a rayas, con sus nombres "
                "cortos</span></li>");
}

}  // namespace
}  // namespace quorbix

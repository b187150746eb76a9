/*
 * Builds one turn's web page line by line through a ReportFileWriter. BuildStandingsPage and the
 * WriteStandingsPage that takes a history both end in the WriteStandingsPage that takes
 * PageFigures, which puts out the head, the navigation and the header, then the sections in the
 * order of the header's links. Texts of the game arrive in CP850 and go through ToXmlText just
 * once, which makes them UTF-8 and escapes them; what Text returns goes in as it is. The style
 * sheet is made on first use and kept for later pages.
 */
#include "report/standings_page.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/product.h"
#include "base/text_helpers.h"
#include "report/census_table.h"
#include "report/line_collector.h"
#include "report/page_figures.h"
#include "report/page_text.h"
#include "report/standings_charts.h"
#include "report/standings_page_style.h"
#include "report/standings_table.h"
#include "report/star_map_legend.h"
#include "report/star_map_picture.h"
#include "report/xml_text.h"

namespace quorbix {

namespace {

// Writes the page's head: its language and character set; what a browser, a search engine or a
// forum's link preview reads first (the title, and `summary`: the turn and the first three
// races); an icon of its own, so that nothing is fetched; and the style sheet.
void WriteHead(const std::string& title, const std::string& summary, ReportFileWriter& out) {
  out.WriteLine("<!DOCTYPE html>");
  std::string language(LanguageInUse().code);  // "ES": the page says "es"
  // The inner cast matters: std::tolower is undefined for a negative value, which a plain char may
  // hold.
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  out.WriteLine("<html lang=\"" + language + "\">");
  out.WriteLine("<head>");
  out.WriteLine("<meta charset=\"utf-8\"/>");
  out.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>");
  out.WriteLine("<meta name=\"generator\" content=\"" + std::string(kProductLabel) + "\"/>");
  // `summary` and `title` are put into the markup as they come, here and below, so the caller must
  // already have escaped them.
  out.WriteLine("<meta name=\"description\" content=\"" + summary + "\"/>");
  out.WriteLine("<meta property=\"og:type\" content=\"website\"/>");
  out.WriteLine("<meta property=\"og:title\" content=\"" + title + "\"/>");
  out.WriteLine("<meta property=\"og:description\" content=\"" + summary + "\"/>");
  out.WriteLine("<link rel=\"icon\" href=\"" + std::string(kStandingsPageIcon) + "\"/>");
  out.WriteLine("<title>" + title + "</title>");
  out.WriteLine("<style>");
  // The sheet's lines at once: the writer ends the last.
  const std::string_view sheet = StandingsStyleSheet();
  // The 2 is the CR LF that StandingsStyleSheet puts after its last rule. Were the sheet to end in
  // a bare LF, this would cut off the last rule's brace.
  out.WriteLine(sheet.substr(0, sheet.size() - 2));
  out.WriteLine("</style>");
  out.WriteLine("</head>");
}

// Links to the page's sections, for a long page.
void WriteSectionLinks(bool charts, ReportFileWriter& out) {
  // Each href must match the id of a heading that its section writes; `charts` must be true only
  // when WriteChartsSection will write something, or the last link would lead nowhere.
  out.WriteLine(FormatText("<nav aria-label=\"{1}\"><ul class=\"indice\">"
                           "<li><a href=\"#clasificacion\">{2}</a></li>"
                           "<li><a href=\"#censo\">{3}</a></li>"
                           "<li><a href=\"#mapa\">{4}</a></li>",
                           {Text("En esta página"), Text("Clasificación"),
                            Text("Planetas por sector"), Text("Mapa")}) +
                (charts
                     ? "<li><a href=\"#evolucion\">" + std::string(Text("Evolución")) + "</a></li>"
                     : std::string()) +
                "</ul></nav>");
}

void WriteMapSection(const ReportInput& input, ReportFileWriter& out) {
  // Read once and shared by the summary, the drawing and the legend, so that the three describe
  // the same map.
  const StarMapFacts facts = ReadStarMapFacts(input);
  out.WriteLine("<section aria-labelledby=\"mapa\">");
  out.WriteLine("<h2 id=\"mapa\">" + std::string(Text("Mapa")) + "</h2>");
  out.WriteLine("<p class=\"resumen\" id=\"mapa-resumen\">" + StarMapSummary(input, facts) +
                "</p>");
  out.WriteLine("<figure>");
  // On a phone the map keeps a width its texts can be read at, and scrolls sideways in its box.
  out.WriteLine("<section class=\"marco mapa-marco\" aria-label=\"" +
                std::string(Text("Dibujo del mapa")) + "\" tabindex=\"0\">");
  // "mapa-resumen" is the id of the summary paragraph written above; the two must change together,
  // as the drawing refers to that text by its id.
  WriteStarMapDrawing(input, facts, StarMapFrame{false, "mapa-resumen"}, out);
  out.WriteLine("</section>");
  out.WriteLine("<figcaption>" +
                std::string(Text("Cada planeta con la forma y el color de su dueño; cada sector "
                                 "completado, relleno del color de la raza (a rayas cuando son "
                                 "varias) y con su nombre corto.")) +
                "</figcaption>");
  out.WriteLine("</figure>");
  WriteHtmlLegend(input, facts, out);
  out.WriteLine("</section>");
}

void WriteComments(const CommentLines& comments, ReportFileWriter& out) {
  // Without comments there is no section at all, not even its heading.
  if (comments.commentCount <= 0) return;
  out.WriteLine("<section aria-labelledby=\"notas\">");
  out.WriteLine("<h2 id=\"notas\">" + std::string(Text("Notas de la partida")) + "</h2>");
  out.WriteLine("<div class=\"comentarios\">");
  // The comments are numbered from 1, so the loop runs up to and including commentCount.
  for (int k = 1; k <= comments.commentCount; ++k) {
    // A comment of spaces alone becomes a paragraph with a no-break space (C2 A0 in UTF-8): an
    // empty paragraph would collapse, and the blank line the comments had there would be lost.
    const std::string text = TrimSpaces(comments.lines[k]);
    out.WriteLine(text.empty() ? "<p>\xC2\xA0</p>" : "<p>" + ToXmlText(text) + "</p>");
  }
  out.WriteLine("</div>");
  out.WriteLine("</section>");
}

}  // namespace

std::string_view StandingsStyleSheet() {
  // Static, because the view returned points into this string: it stays valid for as long as the
  // program runs, and later calls do no work.
  static const std::string sheet = [] {
    // standings_page.css, built into the program, then each race's colour as a class.
    std::string rules;
    std::string_view style = StandingsPageStyle();
    while (!style.empty()) {
      // When no line feed is left, find gives npos and min turns it into the length, so a last
      // line without an ending is still taken. The second min below keeps the prefix from running
      // past the end in that case. Every line leaves with CR LF.
      const std::size_t end = std::min(style.find('\n'), style.size());
      rules.append(style.substr(0, end)).append("\r\n");
      style.remove_prefix(std::min(end + 1, style.size()));
    }
    // Race 3 gets the rule .r3{--c:...}: elements of class r3 take their colour from the variable
    // --c. These rules come after the sheet's own, so they win over an equally specific one there.
    for (int race = 1; race <= kRaceCount; ++race)
      rules += ".r" + Integer(race) + "{--c:" + std::string(RaceColour(race)) + "}\r\n";
    return rules;
  }();
  return sheet;
}

// The result is CP850 and not yet escaped, hence Text850 here instead of Text; a caller that puts
// it in a page passes it through ToXmlText, as WriteStandingsPage does.
std::string StandingsSummary(const ReportInput& input, const TurnFigures& turn) {
  const std::string game = TrimSpaces(input.settings.gameName);
  std::string summary = FormatText(
      Text850("{1}, turno {2}"), {game.empty() ? std::string(Text850("Partida de sectores")) : game,
                                  Integer(input.census.turn)});
  const auto ranked = RankedRaces(turn);
  // This ending has its own full stop, so it returns before the one added after the list.
  if (ranked.empty()) return summary + std::string(Text850(": ninguna raza ha enviado su turno."));
  summary += ":";
  // With three races the text runs ": 1.º Liz (1 sector, 13 planetas); 2.º Fed (1 sector, 3
  // planetas); 3.º Pri (0 sectores, 2 planetas)." With fewer, it stops at the last one.
  for (std::size_t k = 0; k < std::min<std::size_t>(ranked.size(), 3); ++k) {
    const RaceTurn& figures = *ranked[k].second;
    summary += std::string(k == 0 ? " " : "; ") +
               FormatText(Text850("{1}.º {2} ({3}, {4})"),
                          {Integer(static_cast<long long>(k) + 1), figures.name,
                           Plural(static_cast<long long>(figures.sectors.size()), Text850("sector"),
                                  Text850("sectores")),
                           Plural(figures.planets, Text850("planeta"), Text850("planetas"))});
  }
  return summary + ".";
}

std::string StandingsNavigationLine(const PageLinks& links) {
  // The index decides: without it the result is empty even if `previous` or `next` is set. No
  // piece added below holds a line break of its own, which keeps the navigation to a single line.
  if (links.index.empty()) return {};
  std::string line = "<nav class=\"archivo\" aria-label=\"" + std::string(Text("Turnos")) + "\">";
  if (!links.previous.empty()) {
    line += "<a href=\"" + ToXmlText(links.previous) + "\" rel=\"prev\">" +
            std::string(Text("Turno anterior")) + "</a> ";
  }
  line += "<a href=\"" + ToXmlText(links.index) + "\">" + std::string(Text("Todos los turnos")) +
          "</a>";
  if (!links.next.empty()) {
    line += " <a href=\"" + ToXmlText(links.next) + "\" rel=\"next\">" +
            std::string(Text("Turno siguiente")) + "</a>";
  }
  return line + "</nav>";
}

std::vector<std::string> BuildStandingsPage(const ReportInput& input, const PastTurns& otherTurns,
                                            const PageLinks& links) {
  LineCollector page;
  WriteStandingsPage(input, otherTurns, links, page);
  // A member of a local object is not moved by a plain return, so without std::move all the lines
  // would be copied.
  return std::move(page.lines);
}

void WriteStandingsPage(const ReportInput& input, const PastTurns& otherTurns,
                        const PageLinks& links, ReportFileWriter& page) {
  WriteStandingsPage(input, MakePageFigures(input, otherTurns), links, page);
}

void WriteStandingsPage(const ReportInput& input, const PageFigures& figures,
                        const PageLinks& links, ReportFileWriter& page) {
  // Escaped here once for both the title and the heading. Passing it through ToXmlText again would
  // show an & as &amp;.
  const std::string gameName = ToXmlText(TrimSpaces(input.settings.gameName));
  const std::string turn = FormatText(Text("Turno {1}"), {Integer(input.census.turn)});
  // A game called Orion gives the title "Orion – Turno 25"; a game without a name gives "Turno 25"
  // alone, while the heading below falls back on a general text.
  WriteHead((gameName.empty() ? "" : gameName + " \xE2\x80\x93 ") + turn,
            ToXmlText(StandingsSummary(input, figures.Now())), page);
  page.WriteLine("<body>");
  // Written with one WriteLine, as the archive finds and replaces the navigation as a whole line;
  // a page without an index gets no blank line in its place.
  if (const std::string navigation = StandingsNavigationLine(links); !navigation.empty())
    page.WriteLine(navigation);
  page.WriteLine("<header>");
  page.WriteLine("<h1>" + (gameName.empty() ? std::string(Text("Partida de sectores")) : gameName) +
                 "</h1>");
  page.WriteLine("<p class=\"turno\">" + turn + "</p>");
  page.WriteLine(
      "<p>" +
      FormatText(Text("Un sector se completa con {1} de la misma raza."),
                 {Plural(input.settings.planetsToComplete, Text("planeta"), Text("planetas"))}) +
      "</p>");
  // The same limit of two turns under which WriteChartsSection writes its section, so the link and
  // its target appear together.
  WriteSectionLinks(figures.turns.size() >= 2, page);
  page.WriteLine("</header>");
  page.WriteLine("<main>");
  // The first four sections follow the order of the links in the header; the comments come last
  // and have no link.
  WriteStandingsSection(input, figures, page);
  WriteCensusSection(input, page);
  WriteMapSection(input, page);
  WriteChartsSection(figures, page);
  WriteComments(input.comments, page);
  page.WriteLine("</main>");
  page.WriteLine("<footer>");
  page.WriteLine("<p>" + FormatText(Text("Hecho con {1}."), {kProductLabel}) + "</p>");
  page.WriteLine("</footer>");
  page.WriteLine("</body>");
  page.WriteLine("</html>");
}

}  // namespace quorbix

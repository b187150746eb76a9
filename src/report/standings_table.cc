/*
 * Writes the standings section: a heading and a table with a row for each ranked race and, when
 * there is a previous turn, two columns of changes and a closing row for each race that was in
 * that turn but is not in this one. The current figures decide whether there is a table at all;
 * the previous ones, reached through a pointer that may be null, decide its width. Every row must
 * therefore fill five columns without a previous turn and seven with one.
 */
#include "report/standings_table.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/message_catalogue.h"
#include "report/page_text.h"
#include "report/text_report.h"
#include "report/xml_text.h"

namespace quorbix {

namespace {

// The numbers in `a` that `b` lacks; both ascending.
std::vector<int> Without(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> rest;
  // set_difference needs both lists in ascending order and gives its result in that order: {1, 2}
  // without {2, 3} is {1}. Unsorted sectors would give wrong gains and losses.
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(rest));
  return rest;
}

// The change in sectors (which won, which lost) and in planets since the previous turn.
std::string ChangeCells(const TurnFigures& previous, int race, const RaceTurn& figures) {
  const auto before = previous.find(race);
  // A race with no figures in the previous turn has nothing to compare with, so one cell spans
  // both change columns and the row keeps its width.
  if (before == previous.end())
    return "<td class=\"cambio\" colspan=\"2\">" + std::string(Text("nueva: sin turno anterior")) +
           "</td>";
  const std::vector<int> won = Without(figures.sectors, before->second.sectors);
  const std::vector<int> lost = Without(before->second.sectors, figures.sectors);
  // The net count alone can hide an exchange: a race that held sector 2 and now holds sector 1 has
  // a change of 0, shown as "igual (gana 1, pierde 2)". That is why the lists are added whenever
  // one of them is not empty.
  std::string sectors = Change(static_cast<long long>(figures.sectors.size()) -
                               static_cast<long long>(before->second.sectors.size()));
  std::string detail;
  if (!won.empty()) detail = FormatText(Text("gana {1}"), {ListOf(won)});
  if (!lost.empty())
    detail += (detail.empty() ? "" : ", ") + FormatText(Text("pierde {1}"), {ListOf(lost)});
  if (!detail.empty()) sectors += " (" + detail + ")";
  return "<td class=\"cambio\">" + sectors + "</td><td>" +
         Change(figures.planets - before->second.planets) + "</td>";
}

}  // namespace

void WriteStandingsSection(const ReportInput& input, const PageFigures& figures,
                           ReportFileWriter& out) {
  const auto line = [&](const std::string& text) { out.WriteLine(text); };
  line("<section aria-labelledby=\"clasificacion\">");
  line("<h2 id=\"clasificacion\">" + std::string(Text("Clasificación")) + "</h2>");
  const TurnFigures& now = figures.Now();
  // The section is closed here too, as this path skips the end of the function. The previous
  // turn's races are not listed in this case.
  if (now.empty()) {
    line("<p>" + std::string(Text("Ninguna raza ha enviado su turno.")) + "</p>");
    line("</section>");
    return;
  }
  const std::vector<std::pair<int, const RaceTurn*>> ranked = RankedRaces(now);
  const TurnFigures* previous = figures.Previous();
  // Used only where `previous` is not null; without a previous turn the number has no meaning for
  // the table.
  const std::string turn = Integer(figures.previousTurn);
  StartTable(out, "clasificacion",
             previous
                 ? FormatText(Text("Sectores completados y planetas en sectores de cada raza, "
                                   "con el cambio desde el turno {1}."),
                              {turn})
                 : std::string(Text("Sectores completados y planetas en sectores de cada raza.")),
             std::string(Text("Tabla de la clasificación")), TableBox::kWide);
  line("<thead>");
  std::string head = FormatText(
      "<tr><th scope=\"col\">{1}</th><th scope=\"col\" class=\"texto\">{2}</th>"
      "<th scope=\"col\">{3}</th><th scope=\"col\" class=\"texto\">{4}</th>"
      "<th scope=\"col\">{5}</th>",
      {Text("Puesto"), Text("Raza"), Text("Sectores"), Text("Cuáles"), Text("Planetas")});
  // These two headings stand over the cells ChangeCells makes, so both depend on the same test of
  // `previous`.
  if (previous) {
    head += "<th scope=\"col\" class=\"texto\">" +
            FormatText(Text("Sectores desde el turno {1}"), {turn}) + "</th><th scope=\"col\">" +
            FormatText(Text("Planetas desde el turno {1}"), {turn}) + "</th>";
  }
  line(head + "</tr>");
  line("</thead>");
  line("<tbody>");
  int place = 1;  // races with the same figures share their place
  std::string row;
  for (std::size_t k = 0; k < ranked.size(); ++k) {
    const auto& [race, own] = ranked[k];
    // The first race is compared with itself, so it keeps place 1.
    const RaceTurn& above = k > 0 ? *ranked[k - 1].second : *own;
    // A race that differs from the one above takes its position in the list, not the next place:
    // figures (1, 13), (1, 3), (1, 3), (0, 2) get places 1, 2, 2 and 4. This relies on the ranking
    // putting races with equal figures next to each other.
    if (above.sectors.size() != own->sectors.size() || above.planets != own->planets)
      place = static_cast<int>(k) + 1;
    // Appended piece by piece to a text kept from row to row: no temporary text a piece.
    row.assign("<tr class=\"r").append(Integer(race)).append("\"><td>").append(Integer(place));
    row.append("</td><th scope=\"row\">").append(kSwatch);
    // The heading may hold text from the configuration, so it is escaped as it is appended.
    AppendXmlText(row, RaceHeading(input, race));
    row.append("</th><td>").append(Integer(static_cast<long long>(own->sectors.size())));
    row.append("</td><td class=\"cuales\">");
    row.append(own->sectors.empty() ? std::string(Text("ninguno")) : ListOf(own->sectors));
    row.append("</td><td>").append(Integer(own->planets)).append("</td>");
    if (previous) row += ChangeCells(*previous, race, *own);
    row += "</tr>";
    out.WriteLine(row);
  }
  if (previous) {
    for (const auto& [race, before] : *previous) {
      // Races with figures this turn already have their row above.
      if (now.contains(race)) continue;
      // A dash stands for the place, and the last cell spans the five columns after the race:
      // sectors, which ones, planets and the two changes. The race is named by RaceHeading, as in
      // the rows above, not by the name stored with the earlier figures.
      line("<tr class=\"sin-turno r" + Integer(race) +
           "\"><td>\xE2\x80\x93</td><th scope=\"row\">" + Swatch() +
           ToXmlText(RaceHeading(input, race)) + "</th><td colspan=\"5\">" +
           FormatText(Text("sin turno: no envió archivos (en el turno {1}, {2} y {3})"),
                      {turn,
                       Plural(static_cast<long long>(before.sectors.size()), Text("sector"),
                              Text("sectores")),
                       Plural(before.planets, Text("planeta"), Text("planetas"))}) +
           "</td></tr>");
    }
  }
  line("</tbody>");
  EndTable(out);
  line("</section>");
}

}  // namespace quorbix

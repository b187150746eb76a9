#include "report/standings_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "base/product.h"
#include "base/text_helpers.h"
#include "base/utf8_text.h"
#include "report/chart_turns.h"
#include "report/count_cell.h"
#include "report/star_map_picture.h"
#include "report/text_report.h"
#include "report/xml_text.h"

namespace quorbix {

namespace {

// The page's style. Race colours come as classes r1 to r11 after it; completed cells take the
// race's colour as background under black text, which every race colour carries at more than
// 5:1. The charts and the map keep their dark background in both schemes, the one the race
// colours were chosen for.
constexpr std::string_view kStyle[] = {
    ":root{color-scheme:light dark;--fondo:#FFFFFF;--texto:#1B1F27;--suave:#4A5261;"
    "--borde:#C5CAD3;--cabeza:#EEF1F5}",
    "@media (prefers-color-scheme:dark){:root{--fondo:#10141F;--texto:#E6E8EC;--suave:#AEB5C2;"
    "--borde:#3A4254;--cabeza:#1A2131}}",
    "*{box-sizing:border-box}",
    "body{margin:0 auto;max-width:74rem;padding:1rem 1.25rem 2rem;background:var(--fondo);"
    "color:var(--texto);font:1rem/1.45 system-ui,-apple-system,\"Segoe UI\",Roboto,"
    "\"DejaVu Sans\",Arial,sans-serif}",
    "header{border-bottom:2px solid var(--borde);margin-bottom:1rem;padding-bottom:.5rem}",
    "h1{font-size:1.9rem;line-height:1.2;margin:.3rem 0}",
    "h2{font-size:1.35rem;margin:1.6rem 0 .6rem}",
    "h3{font-size:1.05rem;margin:1rem 0 .4rem}",
    ".turno{font-size:1.2rem;font-weight:700;margin:.2rem 0}",
    "header p{margin:.2rem 0}",
    ".nota{color:var(--suave);margin:.4rem 0}",
    ".marco{position:relative;overflow-x:auto;border:1px solid "
    "var(--borde);border-radius:6px;max-width:100%}",
    "table{border-collapse:separate;border-spacing:0;min-width:100%}",
    "caption{caption-side:top;text-align:left;padding:.5rem .7rem;color:var(--suave);"
    "font-size:.92rem}",
    "th,td{padding:.35rem .6rem;border-top:1px solid var(--borde);text-align:right;"
    "white-space:nowrap;font-variant-numeric:tabular-nums}",
    "thead th{background:var(--cabeza);border-top:0;vertical-align:bottom}",
    "tfoot th,tfoot td{font-weight:700;border-top:2px solid var(--borde)}",
    "th[scope=row],th.texto{text-align:left}",
    ".censo th:first-child{position:sticky;left:0;z-index:1;background:var(--cabeza);"
    "text-align:right;border-right:1px solid var(--borde)}",
    ".censo thead th{text-align:center}",
    ".censo td{text-align:center}",
    "td.cero{color:var(--suave)}",
    "td.hecho{background:var(--c);color:#000;font-weight:700;box-shadow:inset 0 0 0 1px #00000080}",
    ".muestra{display:inline-block;width:.85em;height:.85em;margin-right:.4em;border-radius:2px;"
    "background:var(--c);border:1px solid var(--texto);vertical-align:-.05em}",
    ".clasificacion th[scope=row]{box-shadow:inset .35rem 0 0 var(--c);padding-left:.9rem}",
    ".clasificacion td.cuales{text-align:left;white-space:normal;min-width:6rem}",
    ".clasificacion td.cambio{text-align:left}",
    "tr.sin-turno th,tr.sin-turno td{color:var(--suave);font-style:italic}",
    "tr.sin-turno td[colspan]{white-space:normal;text-align:left;min-width:14rem}",
    ".leyenda{display:flex;flex-wrap:wrap;gap:.4rem 1.2rem;align-items:center;margin:.6rem 0;"
    "padding:0;list-style:none}",
    ".leyenda .hecho{display:inline-block;padding:0 .4rem;background:#66CCEE;color:#000;"
    "font-weight:700;border-radius:2px}",
    ".oculto{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);"
    "white-space:nowrap}",
    "figure{margin:0}",
    "figure svg{display:block;width:100%;height:auto;border-radius:6px}",
    "figcaption{color:var(--suave);font-size:.92rem;margin:.4rem 0 0}",
    ".graficos{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,28rem),1fr));"
    "gap:1rem 1.5rem}",
    ".comentarios p{margin:.15rem 0;white-space:pre-wrap;overflow-wrap:anywhere}",
    "footer{margin-top:2rem;padding-top:.5rem;border-top:1px solid var(--borde);"
    "color:var(--suave);font-size:.9rem}",
    "@media (max-width:40rem){body{padding:.75rem .75rem 1.5rem}h1{font-size:1.5rem}"
    "th,td{padding:.3rem .45rem}.grafico text{font-size:18px}}",
    "@media print{:root{--fondo:#FFFFFF;--texto:#000000;--suave:#333333;--borde:#999999;"
    "--cabeza:#EEEEEE}body{max-width:none;padding:0;font-size:10pt}"
    ".marco{overflow:visible;border:0}.censo th:first-child{position:static}"
    "table,figure{break-inside:avoid}h2{break-after:avoid}"
    "td.hecho,.muestra,svg{print-color-adjust:exact;-webkit-print-color-adjust:exact}}",
};

// The charts' own colours: those of the map's background and text.
constexpr std::string_view kChartBackground = kMapBackground;
constexpr std::string_view kChartGrid = "#2E3850";
constexpr std::string_view kChartAxis = kMapOutline;
constexpr std::string_view kChartText = kMapText;

// A chart in pixels of its default size: the plot, the axis labels left and below, the
// races' labels on the right.
constexpr double kChartWidth = 560;
constexpr double kChartHeight = 336;
constexpr double kPlotLeft = 46;
constexpr double kPlotTop = 28;
constexpr double kPlotRight = kChartWidth - 118;
constexpr double kPlotBottom = kChartHeight - 58;
constexpr double kPlotInset = 16;
constexpr double kLabelGap = 19;
constexpr std::size_t kMostTurnLabels = 12;

// A number for an attribute, to one decimal: the charts need no finer.
std::string Number(double value) {
  std::array<char, 48> text;
  const double rounded = std::round(value * 10) / 10;
  const auto end =
      std::to_chars(text.data(), text.data() + text.size(), rounded, std::chars_format::fixed, 1)
          .ptr;
  std::string number(text.data(), end);
  if (number.ends_with(".0")) number.resize(number.size() - 2);
  return number == "-0" ? "0" : number;
}

std::string Integer(long long value) {
  std::array<char, 24> text;
  return std::string(text.data(), std::to_chars(text.data(), text.data() + 24, value).ptr);
}

// "+3", "−2" (a minus sign) or "igual".
std::string Change(long long change) {
  if (change == 0) return "igual";
  return (change > 0 ? "+" : "\xE2\x88\x92") + Integer(change > 0 ? change : -change);
}

// "3", "3 y 7", "1, 3 y 7".
std::string ListOf(const std::vector<int>& numbers) {
  std::string list;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (k > 0) list += k + 1 == numbers.size() ? " y " : ", ";
    list += Integer(numbers[k]);
  }
  return list;
}

std::string Plural(long long count, std::string_view one, std::string_view many) {
  return Integer(count) + " " + std::string(count == 1 ? one : many);
}

using Turn = TurnFigures;

// Ranked: more sectors first, then more planets, then the lower race number.
bool RanksBefore(const std::pair<int, const RaceTurn*>& a,
                 const std::pair<int, const RaceTurn*>& b) {
  if (a.second->sectors.size() != b.second->sectors.size())
    return a.second->sectors.size() > b.second->sectors.size();
  if (a.second->planets != b.second->planets) return a.second->planets > b.second->planets;
  return a.first < b.first;
}

// The numbers in `a` that `b` lacks; both ascending.
std::vector<int> Without(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> rest;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(rest));
  return rest;
}

// The shapes of the races' markers, so that their lines are told apart without colour: five
// shapes filled, the same five hollow, and a cross.
enum class MarkerShape { kCircle, kSquare, kTriangleUp, kDiamond, kTriangleDown, kCross };

MarkerShape ShapeOf(int race) {
  constexpr MarkerShape kShapes[] = {MarkerShape::kCircle, MarkerShape::kSquare,
                                     MarkerShape::kTriangleUp, MarkerShape::kDiamond,
                                     MarkerShape::kTriangleDown};
  return race == kRaceCount ? MarkerShape::kCross : kShapes[(race - 1) % 5];
}

// Race `race`'s marker centred on (x, y).
std::string Marker(int race, double x, double y) {
  const bool hollow = race > 5 && race < kRaceCount;
  const std::string cx = Number(x), cy = Number(y);
  const std::string paint = hollow ? " fill=\"" + std::string(kChartBackground) + "\"" : "";
  switch (ShapeOf(race)) {
    case MarkerShape::kCircle:
      return "<circle cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"4.5\"" + paint + "/>";
    case MarkerShape::kSquare:
      return "<rect x=\"" + Number(x - 4) + "\" y=\"" + Number(y - 4) +
             "\" width=\"8\" height=\"8\"" + paint + "/>";
    case MarkerShape::kTriangleUp:
      return "<path d=\"M" + cx + " " + Number(y - 5.5) + "L" + Number(x + 5) + " " +
             Number(y + 3.5) + "L" + Number(x - 5) + " " + Number(y + 3.5) + "Z\"" + paint + "/>";
    case MarkerShape::kDiamond:
      return "<path d=\"M" + cx + " " + Number(y - 5.5) + "L" + Number(x + 5.5) + " " + cy + "L" +
             cx + " " + Number(y + 5.5) + "L" + Number(x - 5.5) + " " + cy + "Z\"" + paint + "/>";
    case MarkerShape::kTriangleDown:
      return "<path d=\"M" + cx + " " + Number(y + 5.5) + "L" + Number(x + 5) + " " +
             Number(y - 3.5) + "L" + Number(x - 5) + " " + Number(y - 3.5) + "Z\"" + paint + "/>";
    case MarkerShape::kCross:
      return "<path d=\"M" + Number(x - 5) + " " + Number(y - 5) + "L" + Number(x + 5) + " " +
             Number(y + 5) + "M" + Number(x - 5) + " " + Number(y + 5) + "L" + Number(x + 5) + " " +
             Number(y - 5) + "\" stroke-width=\"2.5\"/>";
  }
  return "";
}

// The step of a value axis from 0 to `highest`: 1, 2 or 5 times a power of ten, for at most
// six lines.
long long AxisStep(long long highest) {
  for (long long power = 1;; power *= 10) {
    for (const long long factor : {1, 2, 5}) {
      if (highest <= 5 * factor * power) return factor * power;
    }
  }
}

// A row of the census table, its pieces copied into one buffer kept from row to row, with
// room for the longest: eleven completed cells with counts of any size.
class RowText {
 public:
  void Clear() { size_ = 0; }
  void Put(std::string_view text) {
    if (text.size() > chars_.size() - size_) throw std::length_error("census row too long");
    std::memcpy(chars_.data() + size_, text.data(), text.size());
    size_ += text.size();
  }
  std::string_view View() const { return {chars_.data(), size_}; }

 private:
  std::array<char, 4096> chars_;
  std::size_t size_ = 0;
};

// The cells of the counts that complete no sector, for the whole counts from 1 to the highest
// in the table, each made once by the count cells' rule: a large game has thousands of them
// (the table took half of the page's million instructions when each was appended from its
// digits to a string; as these cells copied into one buffer, a quarter).
class PlainCells {
 public:
  PlainCells(const ReportInput& input, const std::vector<int>& races) {
    float highest = 0;
    for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
      for (const int race : races) highest = std::max(highest, input.census.counts[sector][race]);
    }
    // A count is at most one for each planet.
    const auto last = static_cast<std::size_t>(std::min<float>(highest, kMaxPlanetId));
    for (std::size_t count = 0; count <= last; ++count)
      cells_.push_back("<td>" + CountDigits(static_cast<float>(count)) + "</td>");
  }
  // The cell of `count`, or nullptr when it is not among them.
  const std::string* Find(float count) const {
    if (!(count >= 0 && count < static_cast<float>(cells_.size())) || std::floor(count) != count)
      return nullptr;
    return &cells_[static_cast<std::size_t>(count)];
  }

 private:
  std::vector<std::string> cells_;
};

class PageBuilder {
 public:
  PageBuilder(const ReportInput& input, const PastTurns& otherTurns, const PageLinks& links,
              ReportFileWriter& out)
      : input_(input), turns_(otherTurns), links_(links), out_(out) {
    turns_.erase(input.census.turn);  // this turn's figures are the census's
    // This turn as its census rows give it: every present race, its completed sectors.
    Turn& now = turns_[input.census.turn];
    const int needed = input.settings.planetsToComplete;
    for (int race = 1; race <= kRaceCount; ++race) {
      if (!IsRacePresent(input, race)) continue;
      RaceTurn& figures = now[race];
      figures.name = RaceHeading(input, race);
      for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
        const float count = input.census.counts[sector][race];
        figures.planets += static_cast<long long>(count);
        if (CompletesSector(count, needed)) figures.sectors.push_back(sector);
      }
    }
    const auto current = turns_.find(input.census.turn);
    if (current != turns_.end()) {
      now_ = &current->second;
      if (current != turns_.begin()) {
        previous_ = &std::prev(current)->second;
        previousTurn_ = std::prev(current)->first;
      }
    }
    gameName_ = ToXmlText(TrimSpaces(input.settings.gameName));
  }

  void Write() {
    const std::string turn = "Turno " + Integer(input_.census.turn);
    Line("<!DOCTYPE html>");
    Line("<html lang=\"es\">");
    Head(turn);
    Line("<body>");
    if (const std::string navigation = StandingsNavigationLine(links_); !navigation.empty())
      Line(navigation);
    Line("<header>");
    Line("<h1>" + (gameName_.empty() ? std::string("Partida de sectores") : gameName_) + "</h1>");
    Line("<p class=\"turno\">" + turn + "</p>");
    const int needed = input_.settings.planetsToComplete;
    Line("<p>Un sector se completa con " + Plural(needed, "planeta", "planetas") +
         " de la misma raza.</p>");
    Line("</header>");
    Line("<main>");
    Standings();
    Census();
    Map();
    Charts();
    Comments();
    Line("</main>");
    Line("<footer>");
    Line("<p>Hecho con " + std::string(kProductLabel) + ".</p>");
    Line("</footer>");
    Line("</body>");
    Line("</html>");
  }

 private:
  void Line(std::string_view text) { out_.WriteLine(text); }

  // The head: what a browser, a search engine or a forum's link preview reads first (the turn
  // and the first three races), the style and an icon of its own, so that nothing is fetched.
  void Head(const std::string& turn) {
    const std::string title = (gameName_.empty() ? "" : gameName_ + " \xE2\x80\x93 ") + turn;
    const std::string summary = ToXmlText(StandingsSummary(input_, now_ ? *now_ : Turn()));
    Line("<head>");
    Line("<meta charset=\"utf-8\"/>");
    Line("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>");
    Line("<meta name=\"generator\" content=\"" + std::string(kProductLabel) + "\"/>");
    Line("<meta name=\"description\" content=\"" + summary + "\"/>");
    Line("<meta property=\"og:type\" content=\"website\"/>");
    Line("<meta property=\"og:title\" content=\"" + title + "\"/>");
    Line("<meta property=\"og:description\" content=\"" + summary + "\"/>");
    Line("<link rel=\"icon\" href=\"" + std::string(kStandingsPageIcon) + "\"/>");
    Line("<title>" + title + "</title>");
    Line("<style>");
    for (const std::string& rule : StandingsStyleSheet()) Line(rule);
    Line("</style>");
    Line("</head>");
  }

  // A table in its box, which scrolls sideways on a narrow screen. The caption is for the
  // readers that announce it; the same text is shown above the box, where it does not scroll.
  // The box takes the keyboard's focus, so that it scrolls without a pointer too. Positioned,
  // it holds the hidden texts of its cells, which would otherwise widen the page itself.
  void StartTable(std::string_view kind, const std::string& caption) {
    Line("<p class=\"nota\" aria-hidden=\"true\">" + caption + "</p>");
    Line("<div class=\"marco\" tabindex=\"0\">");
    Line("<table class=\"" + std::string(kind) + "\">");
    Line("<caption class=\"oculto\">" + caption + "</caption>");
  }

  std::string RaceName(int race) const { return ToXmlText(RaceHeading(input_, race)); }
  static std::string Swatch() { return "<span class=\"muestra\"></span>"; }

  void Standings() {
    Line("<section aria-labelledby=\"clasificacion\">");
    Line("<h2 id=\"clasificacion\">Clasificación</h2>");
    if (now_ == nullptr || now_->empty()) {
      Line("<p>Ninguna raza ha enviado su turno.</p>");
      Line("</section>");
      return;
    }
    std::vector<std::pair<int, const RaceTurn*>> ranked;
    for (const auto& [race, figures] : *now_) ranked.emplace_back(race, &figures);
    std::sort(ranked.begin(), ranked.end(), RanksBefore);
    const bool changes = previous_ != nullptr;
    const std::string since = "desde el turno " + Integer(previousTurn_);
    StartTable("clasificacion", "Sectores completados y planetas en sectores de cada raza" +
                                    (changes ? ", con el cambio " + since : std::string()) + ".");
    Line("<thead>");
    std::string head =
        "<tr><th scope=\"col\">Puesto</th><th scope=\"col\" class=\"texto\">Raza</th>"
        "<th scope=\"col\">Sectores</th><th scope=\"col\" class=\"texto\">Cuáles</th>"
        "<th scope=\"col\">Planetas</th>";
    if (changes) {
      head += "<th scope=\"col\" class=\"texto\">Sectores " + since +
              "</th><th scope=\"col\">Planetas " + since + "</th>";
    }
    Line(head + "</tr>");
    Line("</thead>");
    Line("<tbody>");
    int place = 1;  // races with the same figures share their place
    for (std::size_t k = 0; k < ranked.size(); ++k) {
      const auto& [race, figures] = ranked[k];
      const RaceTurn& above = k > 0 ? *ranked[k - 1].second : *figures;
      if (above.sectors.size() != figures->sectors.size() || above.planets != figures->planets)
        place = static_cast<int>(k) + 1;
      std::string row = "<tr class=\"r" + Integer(race) + "\"><td>" + Integer(place) +
                        "</td><th scope=\"row\">" + Swatch() + RaceName(race) + "</th><td>" +
                        Integer(static_cast<long long>(figures->sectors.size())) +
                        "</td><td class=\"cuales\">" +
                        (figures->sectors.empty() ? "ninguno" : ListOf(figures->sectors)) +
                        "</td><td>" + Integer(figures->planets) + "</td>";
      if (changes) row += ChangeCells(race, *figures);
      Line(row + "</tr>");
    }
    if (changes) {
      for (const auto& [race, figures] : *previous_) {
        if (now_->contains(race)) continue;
        Line("<tr class=\"sin-turno r" + Integer(race) +
             "\"><td>\xE2\x80\x93</td><th scope=\"row\">" + Swatch() + RaceName(race) +
             "</th><td colspan=\"5\">sin turno: no envió archivos (en el turno " +
             Integer(previousTurn_) + ", " +
             Plural(static_cast<long long>(figures.sectors.size()), "sector", "sectores") + " y " +
             Plural(figures.planets, "planeta", "planetas") + ")</td></tr>");
      }
    }
    Line("</tbody>");
    Line("</table>");
    Line("</div>");
    Line("</section>");
  }

  // The change in sectors (which won, which lost) and in planets since the previous turn.
  std::string ChangeCells(int race, const RaceTurn& figures) const {
    const auto before = previous_->find(race);
    if (before == previous_->end())
      return "<td class=\"cambio\" colspan=\"2\">nueva: sin turno anterior</td>";
    const std::vector<int> won = Without(figures.sectors, before->second.sectors);
    const std::vector<int> lost = Without(before->second.sectors, figures.sectors);
    std::string sectors = Change(static_cast<long long>(figures.sectors.size()) -
                                 static_cast<long long>(before->second.sectors.size()));
    std::string detail;
    if (!won.empty()) detail = "gana " + ListOf(won);
    if (!lost.empty())
      detail += (detail.empty() ? "" : ", ") + std::string("pierde ") + ListOf(lost);
    if (!detail.empty()) sectors += " (" + detail + ")";
    return "<td class=\"cambio\">" + sectors + "</td><td>" +
           Change(figures.planets - before->second.planets) + "</td>";
  }

  void Census() {
    Line("<section aria-labelledby=\"censo\">");
    Line("<h2 id=\"censo\">Planetas por sector</h2>");
    std::vector<int> races;
    for (int race = 1; race <= kRaceCount; ++race) {
      if (IsRacePresent(input_, race)) races.push_back(race);
    }
    if (races.empty()) {
      Line("<p>Sin datos: ninguna raza ha enviado su turno.</p>");
      Line("</section>");
      return;
    }
    const int needed = input_.settings.planetsToComplete;
    StartTable("censo", "Planetas de cada raza en cada sector en el turno " +
                            Integer(input_.census.turn) + "; ★ marca un sector completado.");
    Line("<thead>");
    std::string head = "<tr><th scope=\"col\">Sector</th>";
    for (const int race : races)
      head += "<th scope=\"col\" class=\"r" + Integer(race) + "\">" + Swatch() + RaceName(race) +
              "</th>";
    Line(head + "</tr>");
    Line("</thead>");
    Line("<tbody>");
    // Thousands of cells in a large game: each put from pieces made once.
    std::vector<std::string> completedStart;
    for (const int race : races)
      completedStart.push_back("<td class=\"hecho r" + Integer(race) + "\">★ ");
    const PlainCells cells(input_, races);
    RowText row;
    for (int sector = 1; sector <= input_.sectors.highestSector; ++sector) {
      row.Clear();
      row.Put("<tr><th scope=\"row\">");
      row.Put(Integer(sector));
      row.Put("</th>");
      for (std::size_t column = 0; column < races.size(); ++column) {
        const float count = input_.census.counts[sector][races[column]];
        if (CompletesSector(count, needed)) {
          row.Put(completedStart[column]);
          row.Put(CountDigits(count));
          row.Put("<span class=\"oculto\"> completado</span></td>");
        } else if (count == 0) {
          row.Put("<td class=\"cero\">0</td>");
        } else if (const std::string* cell = cells.Find(count)) {
          row.Put(*cell);
        } else {
          row.Put("<td>");
          row.Put(CountDigits(count));
          row.Put("</td>");
        }
      }
      row.Put("</tr>");
      Line(row.View());
    }
    Line("</tbody>");
    Line("<tfoot>");
    std::string totals = "<tr><th scope=\"row\">Total</th>";
    for (const int race : races) totals += "<td>" + CountDigits(RaceTotal(input_, race)) + "</td>";
    Line(totals + "</tr>");
    Line("</tfoot>");
    Line("</table>");
    Line("</div>");
    Line("<ul class=\"leyenda\">");
    Line("<li><span class=\"hecho\">★ " + Integer(needed) +
         "</span> sector completado: " + Plural(needed, "planeta", "planetas") +
         " o más de la raza, sobre el color de la raza</li>");
    Line("<li>Un planeta cuenta en cada sector que lo contiene.</li>");
    Line("</ul>");
    Line("</section>");
  }

  void Map() {
    Line("<section aria-labelledby=\"mapa\">");
    Line("<h2 id=\"mapa\">Mapa</h2>");
    Line("<figure>");
    WriteStarMapDrawing(input_, out_);
    Line(
        "<figcaption>Los planetas en el color de su dueño; los sectores completados, "
        "rellenos del color de la raza (a rayas cuando son varias).</figcaption>");
    Line("</figure>");
    Line("</section>");
  }

  void Charts() {
    if (turns_.size() < 2) return;
    Line("<section aria-labelledby=\"evolucion\">");
    Line("<h2 id=\"evolucion\">Evolución</h2>");
    Line("<div class=\"graficos\">");
    const PastTurns shown = ChartedTurns();
    Chart(shown, "sectores", "Sectores completados por turno", "sectores",
          [](const RaceTurn& t) { return static_cast<long long>(t.sectors.size()); });
    Chart(shown, "planetas", "Planetas en sectores por turno", "planetas",
          [](const RaceTurn& t) { return t.planets; });
    Line("</div>");
    Line("</section>");
  }

  // The turns the charts draw (ChartTurns): a long history thinned, its whole range kept.
  PastTurns ChartedTurns() const {
    std::vector<std::int16_t> all;
    for (const auto& [turn, races] : turns_) all.push_back(turn);
    PastTurns shown;
    for (const std::int16_t turn : ChartTurns(all)) shown.emplace(turn, turns_.at(turn));
    return shown;
  }

  template <typename ValueOf>
  void Chart(const PastTurns& turns, const std::string& id, std::string_view title,
             std::string_view unit, ValueOf valueOf) {
    const int first = turns.begin()->first;
    const int last = turns.rbegin()->first;
    std::map<int, std::string> names;  // every race of the history, its latest name
    long long highest = 0;
    for (const auto& [turn, races] : turns) {
      for (const auto& [race, figures] : races) {
        names[race] = figures.name;
        highest = std::max(highest, valueOf(figures));
      }
    }
    const long long step = AxisStep(std::max(highest, 1LL));
    const long long top = std::max(1LL, (highest + step - 1) / step) * step;
    const auto xOf = [&](int turn) {
      // The first turn clear of the value axis's numbers.
      return kPlotLeft + kPlotInset +
             (kPlotRight - kPlotLeft - kPlotInset) * (turn - first) / (last - first);
    };
    const auto yOf = [&](long long value) {
      return kPlotBottom -
             (kPlotBottom - kPlotTop) * static_cast<double>(value) / static_cast<double>(top);
    };
    const std::string titleId = "grafico-" + id + "-titulo";
    const std::string descId = "grafico-" + id + "-desc";

    Line("<figure>");
    Line("<h3>" + std::string(title) + "</h3>");
    Line(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" class=\"grafico\" data-grafico=\"" +
        id + "\" viewBox=\"0 0 " + Number(kChartWidth) + " " + Number(kChartHeight) +
        "\" width=\"" + Number(kChartWidth) + "\" height=\"" + Number(kChartHeight) +
        "\" aria-labelledby=\"" + titleId + " " + descId +
        "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">");
    Line("<title id=\"" + titleId + "\">" + std::string(title) + "</title>");
    std::string desc = "Turnos " + Integer(first) + " a " + Integer(last) + ".";
    for (const auto& [race, name] : names) {
      desc += " " + ToXmlText(name) + ":";
      bool any = false;
      for (const auto& [turn, races] : turns) {
        const auto figures = races.find(race);
        if (figures == races.end()) continue;
        desc += std::string(any ? "," : "") + " turno " + Integer(turn) + ", " +
                Integer(valueOf(figures->second));
        any = true;
      }
      desc += ".";
    }
    Line("<desc id=\"" + descId + "\">" + desc + "</desc>");
    Line("<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(kChartBackground) + "\"/>");

    // The value axis: its lines and numbers; the unit above them.
    Line("<g font-size=\"13\" fill=\"" + std::string(kChartText) + "\" stroke-width=\"1\">");
    for (long long value = 0; value <= top; value += step) {
      const std::string y = Number(yOf(value));
      Line("<line x1=\"" + Number(kPlotLeft) + "\" x2=\"" + Number(kPlotRight) + "\" y1=\"" + y +
           "\" y2=\"" + y + "\" stroke=\"" + std::string(value == 0 ? kChartAxis : kChartGrid) +
           "\"/>");
      Line("<text x=\"" + Number(kPlotLeft - 6) + "\" y=\"" + Number(yOf(value) + 4) +
           "\" text-anchor=\"end\">" + Integer(value) + "</text>");
    }
    Line("<text x=\"" + Number(kPlotLeft - 6) + "\" y=\"" + Number(kPlotTop - 6) +
         "\" text-anchor=\"start\" font-size=\"11\">" + std::string(unit) + "</text>");
    // The turn axis: as many turn numbers as fit.
    const std::size_t every = (turns.size() + kMostTurnLabels - 1) / kMostTurnLabels;
    std::size_t k = 0;
    for (const auto& [turn, races] : turns) {
      if (k++ % every != 0 && turn != last) continue;
      const std::string x = Number(xOf(turn));
      Line("<line x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + Number(kPlotBottom) + "\" y2=\"" +
           Number(kPlotBottom + 5) + "\" stroke=\"" + std::string(kChartAxis) + "\"/>");
      Line("<text x=\"" + x + "\" y=\"" + Number(kPlotBottom + 22) + "\" text-anchor=\"middle\">" +
           Integer(turn) + "</text>");
    }
    Line("<text x=\"" + Number((kPlotLeft + kPlotRight) / 2) + "\" y=\"" +
         Number(kChartHeight - 6) + "\" text-anchor=\"middle\">Turno</text>");
    Line("</g>");

    // Each race: its line, broken where it sent no turn, a marker on each turn and its name
    // with its marker on the right, beside where its line ends.
    struct Label {
      int race;
      double y;
    };
    std::vector<Label> labels;
    for (const auto& [race, name] : names) {
      const std::string colour(RaceColour(race));
      Line("<g class=\"serie\" data-raza=\"" + Integer(race) + "\" fill=\"" + colour +
           "\" stroke=\"" + colour + "\">");
      std::string points;
      double lastY = 0;
      const auto endLine = [&] {
        if (points.find(' ') != std::string::npos) {
          Line("<polyline fill=\"none\" stroke-width=\"2.2\" stroke-linejoin=\"round\" points=\"" +
               points + "\"/>");
        }
        points.clear();
      };
      for (const auto& [turn, races] : turns) {
        const auto figures = races.find(race);
        if (figures == races.end()) {
          endLine();
          continue;
        }
        lastY = yOf(valueOf(figures->second));
        points += (points.empty() ? "" : " ") + Number(xOf(turn)) + "," + Number(lastY);
      }
      endLine();
      for (const auto& [turn, races] : turns) {
        const auto figures = races.find(race);
        if (figures == races.end()) continue;
        const long long value = valueOf(figures->second);
        std::string marker = Marker(race, xOf(turn), yOf(value));
        marker.insert(marker.size() - 2, " data-turno=\"" + Integer(turn) + "\" data-valor=\"" +
                                             Integer(value) + "\"");
        Line(marker);
      }
      Line("</g>");
      labels.push_back(Label{race, lastY});
    }
    // Labels at least kLabelGap apart, within the plot's height, in the order of their lines.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const Label& a, const Label& b) { return a.y < b.y; });
    for (std::size_t i = 1; i < labels.size(); ++i)
      labels[i].y = std::max(labels[i].y, labels[i - 1].y + kLabelGap);
    if (!labels.empty() && labels.back().y > kPlotBottom + 10) {
      labels.back().y = kPlotBottom + 10;
      for (std::size_t i = labels.size() - 1; i-- > 0;)
        labels[i].y = std::min(labels[i].y, labels[i + 1].y - kLabelGap);
    }
    Line("<g font-size=\"14\" class=\"etiquetas\">");
    for (const Label& label : labels) {
      const std::string colour(RaceColour(label.race));
      Line("<g fill=\"" + colour + "\" stroke=\"" + colour + "\">" +
           Marker(label.race, kPlotRight + 14, label.y) + "<text x=\"" + Number(kPlotRight + 24) +
           "\" y=\"" + Number(label.y + 4.5) + "\" stroke=\"none\">" +
           ToXmlText(names[label.race]) + "</text></g>");
    }
    Line("</g>");
    Line("</svg>");
    Line(
        "<figcaption>Cada raza con su color, su marca y su nombre al final de su línea; una "
        "línea cortada es un turno sin archivos de la raza.</figcaption>");
    Line("</figure>");
  }

  void Comments() {
    const CommentLines& comments = input_.comments;
    if (comments.commentCount <= 0) return;
    Line("<section aria-labelledby=\"notas\">");
    Line("<h2 id=\"notas\">Notas de la partida</h2>");
    Line("<div class=\"comentarios\">");
    for (int k = 1; k <= comments.commentCount; ++k) {
      const std::string text = TrimSpaces(comments.lines[k]);
      Line(text.empty() ? "<p>\xC2\xA0</p>" : "<p>" + ToXmlText(text) + "</p>");
    }
    Line("</div>");
    Line("</section>");
  }

  const ReportInput& input_;
  PastTurns turns_;  // by turn
  const PageLinks& links_;
  const Turn* now_ = nullptr;
  const Turn* previous_ = nullptr;
  int previousTurn_ = 0;
  std::string gameName_;  // as text for the page
  ReportFileWriter& out_;
};

}  // namespace

std::vector<std::string> StandingsStyleSheet() {
  std::vector<std::string> rules(std::begin(kStyle), std::end(kStyle));
  for (int race = 1; race <= kRaceCount; ++race)
    rules.push_back(".r" + Integer(race) + "{--c:" + std::string(RaceColour(race)) + "}");
  return rules;
}

std::string StandingsSummary(const ReportInput& input, const TurnFigures& turn) {
  const std::string game = TrimSpaces(input.settings.gameName);
  std::string summary = (game.empty() ? std::string("Partida de sectores") : game) + ", turno " +
                        Integer(input.census.turn);
  const auto ranked = RankedRaces(turn);
  if (ranked.empty()) return summary + Cp850(": ninguna raza ha enviado su turno.").str();
  summary += ":";
  for (std::size_t k = 0; k < std::min<std::size_t>(ranked.size(), 3); ++k) {
    const RaceTurn& figures = *ranked[k].second;
    summary += std::string(k == 0 ? " " : "; ") + Integer(static_cast<long long>(k) + 1) +
               Cp850(".º ").str() + figures.name + " (" +
               Plural(static_cast<long long>(figures.sectors.size()), "sector", "sectores") + ", " +
               Plural(figures.planets, "planeta", "planetas") + ")";
  }
  return summary + ".";
}

std::string StandingsNavigationLine(const PageLinks& links) {
  if (links.index.empty()) return {};
  std::string line = "<nav class=\"archivo\" aria-label=\"Turnos\">";
  if (!links.previous.empty())
    line += "<a href=\"" + ToXmlText(links.previous) + "\" rel=\"prev\">Turno anterior</a> ";
  line += "<a href=\"" + ToXmlText(links.index) + "\">Todos los turnos</a>";
  if (!links.next.empty())
    line += " <a href=\"" + ToXmlText(links.next) + "\" rel=\"next\">Turno siguiente</a>";
  return line + "</nav>";
}

std::vector<std::string> BuildStandingsPage(const ReportInput& input, const PastTurns& otherTurns,
                                            const PageLinks& links) {
  class Lines : public ReportFileWriter {
   public:
    void WriteLine(std::string_view text) override { lines.emplace_back(text); }
    void Commit() override {}
    std::vector<std::string> lines;
  };
  Lines page;
  WriteStandingsPage(input, otherTurns, links, page);
  return std::move(page.lines);
}

void WriteStandingsPage(const ReportInput& input, const PastTurns& otherTurns,
                        const PageLinks& links, ReportFileWriter& page) {
  PageBuilder(input, otherTurns, links, page).Write();
}

}  // namespace quorbix

/*
 * Writes the page's charts over time as inline SVG: for each kind of figure, one small chart per
 * race and then a table of the same values. A kind is first measured over all its races and turns
 * to fix one scale, and the axes are drawn from it once as text that each chart repeats. The
 * charts and the table then walk the same turns and the same map of names, so a column, a chart
 * and a colour class stand for the same race throughout. Markup goes out line by line through the
 * writer, in document order.
 */
#include "report/standings_charts.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "base/message_catalogue.h"
#include "report/chart_turns.h"
#include "report/page_text.h"
#include "report/race_marks.h"
#include "report/race_palette.h"
#include "report/xml_text.h"

namespace quorbix {

namespace {

// A small chart in pixels of its default size: the value axis's numbers on the left, the turn
// axis's below, room on the right for the value written at a race's last point.
constexpr double kChartWidth = 260;
constexpr double kChartHeight = 150;
// The plot spans 34 to 224 across and 12 to 124 down; the inset moves the first turn to 40, clear
// of the value axis's numbers.
constexpr double kPlotLeft = 34;
constexpr double kPlotTop = 12;
constexpr double kPlotRight = kChartWidth - 36;
constexpr double kPlotBottom = kChartHeight - 26;
constexpr double kPlotInset = 6;
constexpr double kDotRadius = 1.8;
constexpr double kLastMarkerRadius = 5;

using ValueOf = std::function<long long(const RaceTurn&)>;

// One chart's kind: its figure of a race in a turn, and its words.
struct ChartKind {
  std::string_view id;
  std::string_view title;
  // Each text is looked up before the kind is made; the views are only read while its charts are
  // written.
  std::string_view unit;  // plural, after a number
  std::string_view one;   // singular
  ValueOf valueOf;
};

// The step of a value axis from 0 to `highest`: 1, 2 or 5 times a power of ten, for at most
// three lines above the 0, as a small chart has room for.
long long AxisStep(long long highest) {
  for (long long power = 1;; power *= 10) {
    for (const long long factor : {1, 2, 5}) {
      // The first step that fits is the smallest. A highest of 7 fails 3 and 6 and passes 15, so
      // the step is 5; 40 passes first at 60, so the step is 20.
      if (highest <= 3 * factor * power) return factor * power;
    }
  }
}

// The charts' common scale: the turns they draw, from first to last, and values from 0 to top.
struct Scale {
  // At least one turn, in ascending order: the positions read the first and the last.
  std::vector<std::int16_t> turns;
  long long step = 1;
  long long top = 1;
  double X(int turn) const {
    const int first = turns.front(), last = turns.back();
    // Turns are placed by number, not by rank, so a gap in them shows as a wider space. From 10 to
    // 30, turn 20 falls at 40 + 184 * 10 / 20 = 132. The maximum of 1 keeps a single turn from
    // dividing by zero.
    return kPlotLeft + kPlotInset +
           (kPlotRight - kPlotLeft - kPlotInset) * (turn - first) / std::max(1, last - first);
  }
  double Y(long long value) const {
    // SVG's y grows downwards, so values are taken from the bottom: 7 of 10 is 124 - 112 * 0.7 =
    // 45.6. The top must not be 0.
    return kPlotBottom -
           (kPlotBottom - kPlotTop) * static_cast<double>(value) / static_cast<double>(top);
  }
};

// Every race of the charted turns, with its latest name.
std::map<int, std::string> RaceNames(const PastTurns& turns,
                                     const std::vector<std::int16_t>& drawn) {
  std::map<int, std::string> names;
  for (const std::int16_t turn : drawn) {
    // Each turn overwrites the names before it. A race gone before the last turn keeps its entry,
    // and so its chart and its column.
    for (const auto& [race, figures] : turns.at(turn)) names[race] = figures.name;
  }
  return names;
}

// The axes, the same in each of a kind's charts.
std::string Axes(const Scale& scale) {
  std::string axes = "<g font-size=\"12\" fill=\"" + std::string(kMapText) + "\">";
  // The top is a multiple of the step, so the last line falls exactly on it.
  for (long long value = 0; value <= scale.top; value += scale.step) {
    const std::string y = Number(scale.Y(value));
    axes += "<line x1=\"" + Number(kPlotLeft) + "\" x2=\"" + Number(kPlotRight) + "\" y1=\"" + y +
            "\" y2=\"" + y + "\" stroke=\"" + std::string(value == 0 ? kMapOutline : "#2E3850") +
            "\"/><text x=\"" + Number(kPlotLeft - 5) + "\" y=\"" + Number(scale.Y(value) + 4) +
            "\" text-anchor=\"end\">" + Integer(value) + "</text>";
  }
  // Only the first and last turns are labelled, as the width has no room for more.
  for (const int turn :
       {static_cast<int>(scale.turns.front()), static_cast<int>(scale.turns.back())}) {
    const std::string x = Number(scale.X(turn));
    axes += "<line x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + Number(kPlotBottom) + "\" y2=\"" +
            Number(kPlotBottom + 4) + "\" stroke=\"" + std::string(kMapOutline) + "\"/><text x=\"" +
            x + "\" y=\"" + Number(kPlotBottom + 18) + "\" text-anchor=\"middle\">" +
            Integer(turn) + "</text>";
  }
  return axes + "</g>";
}

// One race's chart: its line, broken where it sent no turn, a dot on each turn, its marker and
// its value at its last point.
void WriteRaceChart(const PastTurns& turns, const Scale& scale, const ChartKind& kind, int race,
                    const std::string& name, const std::string& axes, ReportFileWriter& out) {
  const std::string colour(RaceColour(race));
  std::string lines, dots, points;
  int lastTurn = 0;
  long long lastValue = 0, highest = 0;
  const auto endLine = [&] {
    // A blank separates points, so none means a single point or no point, and no line is drawn.
    // With turns 4, 5 and 8 but not 7, the line joins 4 and 5, and 8 is only a dot.
    if (points.find(' ') != std::string::npos) {
      lines += "<polyline fill=\"none\" stroke=\"" + colour +
               "\" stroke-width=\"2.2\" stroke-linejoin=\"round\" points=\"" + points + "\"/>";
    }
    points.clear();
  };
  for (const std::int16_t turn : scale.turns) {
    const TurnFigures& races = turns.at(turn);
    const auto figures = races.find(race);
    if (figures == races.end()) {
      // A turn without the race ends the stretch, so that the line does not bridge the gap as if
      // there were figures for it.
      endLine();
      continue;
    }
    const long long value = kind.valueOf(figures->second);
    const std::string x = Number(scale.X(turn)), y = Number(scale.Y(value));
    points += (points.empty() ? "" : " ") + x + "," + y;
    dots += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + Number(kDotRadius) +
            "\" data-turno=\"" + Integer(turn) + "\" data-valor=\"" + Integer(value) + "\"/>";
    lastTurn = turn;
    lastValue = value;
    highest = std::max(highest, value);
  }
  endLine();
  // Measured against the last charted turn: a race with a gap that came back has not stopped.
  const bool stopped = lastTurn != scale.turns.back();
  const std::string label =
      FormatText(stopped ? Text("{1}: {2} en el turno {3}, su último; el máximo, {4}.")
                         : Text("{1}: {2} en el turno {3}; el máximo, {4}."),
                 {ToXmlText(name), Plural(lastValue, kind.one, kind.unit), Integer(lastTurn),
                  Integer(highest)});
  out.WriteLine("<li><figure>");
  out.WriteLine("<figcaption class=\"r" + Integer(race) + "\">" + Swatch() + ToXmlText(name) +
                (stopped ? " <span class=\"nota\">" +
                               FormatText(Text("(sin turno desde el {1})"), {Integer(lastTurn)}) +
                               "</span>"
                         : "") +
                "</figcaption>");
  out.WriteLine(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" class=\"grafico\" "
      "data-grafico=\"" +
      std::string(kind.id) + "\" data-raza=\"" + Integer(race) + "\" viewBox=\"0 0 " +
      Number(kChartWidth) + " " + Number(kChartHeight) + "\" aria-label=\"" + label +
      "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">");
  out.WriteLine("<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(kMapBackground) +
                "\"/>");
  out.WriteLine(axes);
  const double x = scale.X(lastTurn), y = scale.Y(lastValue);
  out.WriteLine("<g class=\"serie\" data-raza=\"" + Integer(race) + "\" fill=\"" + colour + "\">" +
                lines + dots + "</g>");
  // Written after the series so that it is painted over the last dot. The number starts 8 to the
  // right, 3 past the marker's edge. Near the top its y is held at 16 or more: a value at the very
  // top, y 12, is written at 20.5 rather than 16.5.
  out.WriteLine(MarkerElement(race, x, y, kLastMarkerRadius) + "<text x=\"" + Number(x + 8) +
                "\" y=\"" + Number(std::max(y, kPlotTop + 4) + 4.5) +
                "\" font-size=\"13\" font-weight=\"bold\" fill=\"" + colour + "\">" +
                Integer(lastValue) + "</text>");
  out.WriteLine("</svg>");
  out.WriteLine("</figure></li>");
}

// The figures of a kind's charts as a table: a row for each turn, a column for each race.
void WriteChartTable(const PastTurns& turns, const Scale& scale, const ChartKind& kind,
                     const std::map<int, std::string>& names, ReportFileWriter& out) {
  out.WriteLine("<details>");
  out.WriteLine("<summary>" + FormatText(Text("Los datos del gráfico: {1}"), {kind.title}) +
                "</summary>");
  // The kind closes the class attribute and opens another one, whose closing quote StartTable
  // writes.
  StartTable(out, "datos\" data-grafico=\"" + std::string(kind.id),
             FormatText(Text("{1}: cada turno en una fila, cada raza en una columna; "
                             "{2} es un turno sin archivos de la raza."),
                        {kind.title, "\xE2\x80\x93"}),
             FormatText(Text("Tabla de datos: {1}"), {kind.title}), TableBox::kWideAndTall);
  std::string head = "<thead><tr><th scope=\"col\">" + std::string(Text("Turno")) + "</th>";
  for (const auto& [race, name] : names)
    head += "<th scope=\"col\" class=\"r" + Integer(race) + "\">" + Swatch() + ToXmlText(name) +
            "</th>";
  out.WriteLine(head + "</tr></thead>");
  out.WriteLine("<tbody>");
  for (const std::int16_t turn : scale.turns) {
    std::string row = "<tr><th scope=\"row\">" + Integer(turn) + "</th>";
    const TurnFigures& races = turns.at(turn);
    for (const auto& [race, name] : names) {
      const auto figures = races.find(race);
      // The dash tells a turn without the race from a real 0, as the caption explains.
      row += figures == races.end() ? std::string("<td>\xE2\x80\x93</td>")
                                    : "<td>" + Integer(kind.valueOf(figures->second)) + "</td>";
    }
    out.WriteLine(row + "</tr>");
  }
  out.WriteLine("</tbody>");
  EndTable(out);
  out.WriteLine("</details>");
}

void WriteChartKind(const PastTurns& turns, const ChartKind& kind, ReportFileWriter& out) {
  // Step and top keep their defaults until the highest value is known; nothing may be placed by Y
  // before then.
  Scale scale{ChartTurns(turns)};
  const std::map<int, std::string> names = RaceNames(turns, scale.turns);
  long long highest = 0;
  for (const std::int16_t turn : scale.turns) {
    for (const auto& [race, figures] : turns.at(turn))
      highest = std::max(highest, kind.valueOf(figures));
  }
  scale.step = AxisStep(std::max(highest, 1LL));
  // Rounds up to a whole number of steps: 12 has step 5, and (12 + 4) / 5 = 3 gives a top of 15.
  // When every value is 0 the top is still 1, so Y can divide by it.
  scale.top = std::max(1LL, (highest + scale.step - 1) / scale.step) * scale.step;
  const std::string headingId = "grafico-" + std::string(kind.id);
  out.WriteLine("<h3 id=\"" + headingId + "\">" + std::string(kind.title) + "</h3>");
  out.WriteLine("<p class=\"nota\">" +
                FormatText(Text("Un gráfico por raza, todos en la misma escala: turnos {1} a {2}, "
                                "de 0 a {3}; una línea cortada es un turno sin archivos de la "
                                "raza."),
                           {Integer(scale.turns.front()), Integer(scale.turns.back()),
                            Plural(scale.top, kind.one, kind.unit)}) +
                "</p>");
  out.WriteLine("<ul class=\"multiples\" aria-labelledby=\"" + headingId + "\">");
  // Made once the scale is complete, and the same for every race, so charts can be compared by
  // eye.
  const std::string axes = Axes(scale);
  for (const auto& [race, name] : names) WriteRaceChart(turns, scale, kind, race, name, axes, out);
  out.WriteLine("</ul>");
  WriteChartTable(turns, scale, kind, names, out);
}

}  // namespace

std::vector<std::int16_t> ChartTurns(const PastTurns& turns) {
  std::vector<std::int16_t> all;
  // The map's order makes the list ascending.
  for (const auto& [turn, races] : turns) all.push_back(turn);
  return ChartTurns(all);
}

void WriteChartsSection(const PageFigures& figures, ReportFileWriter& out) {
  // A single turn has no change to draw, so the whole section is left out, heading included.
  if (figures.turns.size() < 2) return;
  out.WriteLine("<section aria-labelledby=\"evolucion\">");
  out.WriteLine("<h2 id=\"evolucion\">" + std::string(Text("Evolución")) + "</h2>");
  // The id goes into the heading's id, which the list refers to, so each kind needs its own.
  WriteChartKind(
      figures.turns,
      ChartKind{"sectores", Text("Sectores completados por turno"), Text("sectores"),
                Text("sector"),
                [](const RaceTurn& t) { return static_cast<long long>(t.sectors.size()); }},
      out);
  WriteChartKind(figures.turns,
                 ChartKind{"planetas", Text("Planetas en sectores por turno"), Text("planetas"),
                           Text("planeta"), [](const RaceTurn& t) { return t.planets; }},
                 out);
  out.WriteLine("</section>");
}

}  // namespace quorbix

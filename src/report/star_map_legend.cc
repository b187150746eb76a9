#include "report/star_map_legend.h"

#include <bit>
#include <vector>

#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "report/count_cell.h"
#include "report/page_text.h"
#include "report/race_marks.h"
#include "report/race_palette.h"
#include "report/text_report.h"
#include "report/xml_text.h"

namespace quorbix {

namespace {

constexpr double kSwatchWidth = 52;
constexpr double kSwatchHeight = 30;
constexpr double kRowHeight = 44;
constexpr double kTextLeft = kSwatchWidth + 10;

std::string Num(double value) {
  std::array<char, kMaxXmlNumberLength> text;
  return std::string(text.data(), PutXmlNumber(text.data(), value));
}

// The drawing of a swatch, kSwatchWidth by kSwatchHeight at the origin: the ground, the fill of
// `races` completing a sector (one race's colour, or the stripes of several), `marker`'s
// marker and a short name.
std::string SwatchDrawing(RaceSet races, int marker, std::string_view name) {
  std::string fill;
  std::string drawing = "<rect width=\"" + Num(kSwatchWidth) + "\" height=\"" + Num(kSwatchHeight) +
                        "\" fill=\"" + std::string(kMapBackground) + "\"/>";
  if (races != 0 && !HoldsSeveral(races)) {
    fill = std::string(RaceColour(std::countr_zero(races)));
  } else if (races != 0) {
    drawing +=
        "<defs><pattern id=\"rayas-leyenda\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(45)\" width=\"12\" height=\"12\">";
    int k = 0;
    for (int race = 1; race <= kRaceCount && k < 2; ++race) {
      if (!Holds(races, race)) continue;
      drawing += "<rect x=\"" + Integer(6 * k++) + "\" width=\"6\" height=\"12\" fill=\"" +
                 std::string(RaceColour(race)) + "\"/>";
    }
    drawing += "</pattern></defs>";
    fill = "url(#rayas-leyenda)";
  }
  if (!fill.empty()) {
    drawing += "<rect x=\"1\" y=\"1\" width=\"" + Num(kSwatchWidth - 2) + "\" height=\"" +
               Num(kSwatchHeight - 2) + "\" fill=\"" + fill + "\" fill-opacity=\"" +
               std::string(kCompletedOpacity) + "\" stroke=\"" + std::string(kMapOutline) + "\"/>";
  }
  if (marker >= 0) drawing += MarkerElement(marker, 12, kSwatchHeight / 2, marker == 0 ? 3.5 : 6);
  if (!name.empty()) {
    drawing += "<text x=\"35\" y=\"" + Num(kSwatchHeight / 2 + 4.5) +
               "\" font-size=\"13\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"" +
               std::string(kMapTitle) + "\" stroke=\"" + std::string(kMapBackground) +
               "\" stroke-width=\"3\" paint-order=\"stroke\">" + ToXmlText(name) + "</text>";
  }
  return drawing;
}

RaceSet One(int race) { return static_cast<RaceSet>(1u << race); }

// "123 planetas, 3 sectores".
std::string Figures(const ReportInput& input, const StarMapFacts& facts, int race) {
  const int completed = facts.completedSectors[static_cast<std::size_t>(race)];
  return FormatText(
      completed == 1 ? Text("{1} planetas, {2} sector") : Text("{1} planetas, {2} sectores"),
      {CountDigits(RaceTotal(input, race)), Integer(completed)});
}

// The name with the short name the map writes, when they differ: "Lagartos Rojo (LR)".
std::string NameWithShort(const ReportInput& input, const StarMapFacts& facts, int race) {
  const std::string name = RaceHeading(input, race);
  const std::string& shortName = facts.shortNames[static_cast<std::size_t>(race)];
  return ToXmlText(name) + (shortName == name ? "" : " (" + ToXmlText(shortName) + ")");
}

bool AnySeveral(const StarMapFacts& facts) {
  for (const RaceSet races : facts.completing) {
    if (HoldsSeveral(races)) return true;
  }
  return false;
}

}  // namespace

double SvgLegendHeight(const StarMapFacts& facts) {
  return 30 + kRowHeight * (std::popcount(facts.present) + 1) +
         (AnySeveral(facts) ? kRowHeight : 0);
}

void WriteSvgLegend(const ReportInput& input, const StarMapFacts& facts, double left, double top,
                    LineBuilder& line) {
  line.Write("<g font-size=\"15\" fill=\"" + std::string(kMapText) + "\">");
  line.Write("<text x=\"" + Num(left) + "\" y=\"" + Num(top + 12) +
             "\" font-size=\"17\" font-weight=\"bold\" fill=\"" + std::string(kMapTitle) + "\">" +
             std::string(Text("Razas")) + "</text>");
  double y = top + 30;
  const auto row = [&](RaceSet races, int marker, std::string_view shortName,
                       const std::string& name, const std::string& figures) {
    line.Write("<g transform=\"translate(" + Num(left) + " " + Num(y) + ")\">" +
               SwatchDrawing(races, marker, shortName) + "</g>");
    line.Write("<text x=\"" + Num(left + kTextLeft) + "\" y=\"" + Num(y + 13) + "\" fill=\"" +
               std::string(kMapTitle) + "\">" + name + "</text>");
    if (!figures.empty()) {
      line.Write("<text x=\"" + Num(left + kTextLeft) + "\" y=\"" + Num(y + 30) +
                 "\" font-size=\"13\">" + figures + "</text>");
    }
    y += kRowHeight;
  };
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!Holds(facts.present, race)) continue;
    row(One(race), race, facts.shortNames[static_cast<std::size_t>(race)],
        NameWithShort(input, facts, race), Figures(input, facts, race));
  }
  row(0, 0, "", std::string(Text("Sin dueño")), "");
  if (AnySeveral(facts)) {
    row(facts.present, -1, "", std::string(Text("Varias razas")),
        std::string(Text("sector compartido, a rayas")));
  }
  line.Write("</g>");
}

void WriteHtmlLegend(const ReportInput& input, const StarMapFacts& facts, ReportFileWriter& out) {
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                          Num(kSwatchWidth) + " " + Num(kSwatchHeight) +
                          "\" aria-hidden=\"true\" focusable=\"false\" "
                          "font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">";
  out.WriteLine("<ul class=\"mapa-leyenda\">");
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!Holds(facts.present, race)) continue;
    out.WriteLine("<li>" + svg +
                  SwatchDrawing(One(race), race, facts.shortNames[static_cast<std::size_t>(race)]) +
                  "</svg><span><strong>" + NameWithShort(input, facts, race) +
                  "</strong>: " + Figures(input, facts, race) + "</span></li>");
  }
  out.WriteLine("<li>" + svg + SwatchDrawing(0, 0, "") + "</svg><span>" +
                std::string(Text("Planeta sin dueño")) + "</span></li>");
  if (AnySeveral(facts)) {
    out.WriteLine("<li>" + svg + SwatchDrawing(facts.present, -1, "") + "</svg><span>" +
                  std::string(Text("Sector completado por varias razas: a rayas, con sus nombres "
                                   "cortos")) +
                  "</span></li>");
  }
  out.WriteLine("</ul>");
}

std::string StarMapSummary(const ReportInput& input, const StarMapFacts& facts) {
  std::string text;
  int sectors = 0;
  for (const RaceSet races : facts.completing) sectors += races != 0 ? 1 : 0;
  if (sectors == 0)
    return FormatText(Text("Ningún sector completado en el turno {1}."),
                      {Integer(input.census.turn)});
  text = FormatText(Text("Sectores completados en el turno {1}."), {Integer(input.census.turn)});
  bool first = true;
  for (int race = 1; race <= kRaceCount; ++race) {
    std::vector<int> which;
    for (std::size_t sector = 1; sector < facts.completing.size(); ++sector) {
      if (Holds(facts.completing[sector], race)) which.push_back(static_cast<int>(sector));
    }
    if (which.empty()) continue;
    text += std::string(first ? " " : ". ") + ToXmlText(RaceHeading(input, race)) + ": " +
            ListOf(which);
    first = false;
  }
  return text + ". " + std::string(Text("Los demás sectores, sin completar."));
}

}  // namespace quorbix

/*
 * Explains the map's marks twice, as rows inside the picture and as a list in the page, and puts
 * the completed sectors into words. Both legends build their swatches, names and figures with the
 * same helpers, so they show the same items in the same order: present races by number, unowned
 * planets and, if a sector is shared, the stripes. They differ in placing: the picture's rows are
 * set by coordinates that SvgLegendHeight has to match, while each item of the page carries its
 * own small drawing.
 */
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
// A swatch takes 30 of the 44, which leaves a gap of 14 before the next row.
constexpr double kRowHeight = 44;
constexpr double kTextLeft = kSwatchWidth + 10;

// The pieces every swatch of a legend shares, each number in them formatted once: a swatch is
// kSwatchWidth by kSwatchHeight at the origin.
struct SwatchParts {
  SwatchParts() {
    ground = "<rect width=\"";
    AppendXmlNumber(ground, kSwatchWidth);
    ground += "\" height=\"";
    AppendXmlNumber(ground, kSwatchHeight);
    ground += "\" fill=\"";
    ground += kMapBackground;
    ground += "\"/>";
    // Inset by 1 on each side, 50 by 28, so that the outline is not cut off at the swatch's edge.
    fillStart = "<rect x=\"1\" y=\"1\" width=\"";
    AppendXmlNumber(fillStart, kSwatchWidth - 2);
    fillStart += "\" height=\"";
    AppendXmlNumber(fillStart, kSwatchHeight - 2);
    fillStart += "\" fill=\"";
    fillEnd = "\" fill-opacity=\"";
    fillEnd += kCompletedOpacity;
    fillEnd += "\" stroke=\"";
    fillEnd += kMapOutline;
    fillEnd += "\"/>";
    nameStart = "<text x=\"35\" y=\"";
    // The baseline lies a little below the middle, at 15 + 4.5 = 19.5, because SVG places text by
    // its baseline; this centres the letters by eye.
    AppendXmlNumber(nameStart, kSwatchHeight / 2 + 4.5);
    nameStart += "\" font-size=\"13\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"";
    nameStart += kMapTitle;
    nameStart += "\" stroke=\"";
    nameStart += kMapBackground;
    // The stroke is painted before the fill, so the background-coloured halo surrounds the letters
    // without thinning them.
    nameStart += "\" stroke-width=\"3\" paint-order=\"stroke\">";
  }
  std::string ground;     // the swatch's ground
  std::string fillStart;  // the completed sector's rectangle up to its fill
  std::string fillEnd;    // and after it
  std::string nameStart;  // the short name's element up to its text
};

// Appends the drawing of a swatch: the ground, the fill of `races` completing a sector (one
// race's colour, or the stripes of several), `marker`'s marker and `name`, a short name as XML
// text.
void AppendSwatchDrawing(std::string& out, const SwatchParts& parts, RaceSet races, int marker,
                         std::string_view name) {
  out += parts.ground;
  // An empty set has to be told apart from a single race, since HoldsSeveral is false for both and
  // an empty set has no lowest bit to take a colour from.
  if (races != 0 && !HoldsSeveral(races)) {
    out += parts.fillStart;
    // With a single bit set, the count of zeros below it is the race: 8 gives 3.
    out += RaceColour(std::countr_zero(races));
    out += parts.fillEnd;
  } else if (races != 0) {
    // The id is fixed, so a legend may draw just one swatch of several races. It cannot clash with
    // the map's own patterns, whose names go on with race numbers, as in "rayas-1-4".
    out +=
        "<defs><pattern id=\"rayas-leyenda\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(45)\" width=\"12\" height=\"12\">";
    int k = 0;
    // Two stripes of 6 fill the pattern's width of 12, so a larger set is shown by its two
    // lowest-numbered races as a sample.
    for (int race = 1; race <= kRaceCount && k < 2; ++race) {
      if (!Holds(races, race)) continue;
      out += k++ == 0 ? "<rect x=\"0\"" : "<rect x=\"6\"";
      out += " width=\"6\" height=\"12\" fill=\"";
      out += RaceColour(race);
      out += "\"/>";
    }
    out += "</pattern></defs>";
    out += parts.fillStart;
    out += "url(#rayas-leyenda)";
    out += parts.fillEnd;
  }
  // Marker 0 stands for unowned planets and is drawn smaller; a negative marker draws none. The
  // marker sits at x 12, left of the short name centred on 35.
  if (marker >= 0) AppendMarkerElement(out, marker, 12, kSwatchHeight / 2, marker == 0 ? 3.5 : 6);
  if (!name.empty()) {
    out += parts.nameStart;
    out += name;
    out += "</text>";
  }
}

RaceSet One(int race) { return static_cast<RaceSet>(1u << race); }

// Appends "123 planetas, 3 sectores".
void AppendFigures(std::string& out, const ReportInput& input, const StarMapFacts& facts,
                   int race) {
  const int completed = facts.completedSectors[static_cast<std::size_t>(race)];
  out += FormatText(
      completed == 1 ? Text("{1} planetas, {2} sector") : Text("{1} planetas, {2} sectores"),
      {CountDigits(RaceTotal(input, race)), Integer(completed)});
}

// Appends the name with the short name the map writes, when they differ: "Lagartos Rojo (LR)".
void AppendNameWithShort(std::string& out, const StarMapFacts& facts, int race) {
  const auto k = static_cast<std::size_t>(race);
  out += facts.xmlNames[k];
  // Compared before escaping; a race whose two names are equal gets no parentheses.
  if (facts.shortNames[k] == facts.names[k]) return;
  out += " (";
  out += facts.xmlShortNames[k];
  out += ')';
}

bool AnySeveral(const StarMapFacts& facts) {
  for (const RaceSet races : facts.completing) {
    if (HoldsSeveral(races)) return true;
  }
  return false;
}

}  // namespace

// Has to agree with the rows WriteSvgLegend writes, as the picture's height is taken from it.
// Three present races give 30 + 44 * 4 = 206, the fourth row being the unowned planets, and 250
// when a sector is shared.
double SvgLegendHeight(const StarMapFacts& facts) {
  return 30 + kRowHeight * (std::popcount(facts.present) + 1) +
         (AnySeveral(facts) ? kRowHeight : 0);
}

void WriteSvgLegend(const ReportInput& input, const StarMapFacts& facts, double left, double top,
                    LineBuilder& line) {
  const SwatchParts parts;
  line << "<g font-size=\"15\" fill=\"" << kMapText << "\">";
  line.End();
  line << "<text x=\"" << left << "\" y=\"" << top + 12
       << "\" font-size=\"17\" font-weight=\"bold\" fill=\"" << kMapTitle << "\">" << Text("Razas")
       << "</text>";
  line.End();
  // The texts of every row start at the same left.
  std::string textLeft;
  AppendXmlNumber(textLeft, left + kTextLeft);
  std::string swatch, name, figures;  // kept from row to row
  double y = top + 30;
  // Writes one row at `y` and moves `y` down. The row's texts are taken from `name` and `figures`
  // by reference, so both must be set before each call, already as XML text; an empty `figures`
  // leaves out the second line but not its space.
  const auto row = [&](RaceSet races, int marker, std::string_view shortName) {
    swatch.clear();
    AppendSwatchDrawing(swatch, parts, races, marker, shortName);
    line << "<g transform=\"translate(" << left << " " << y << ")\">" << swatch << "</g>";
    line.End();
    line << "<text x=\"" << textLeft << "\" y=\"" << y + 13 << "\" fill=\"" << kMapTitle << "\">"
         << name << "</text>";
    line.End();
    if (!figures.empty()) {
      line << "<text x=\"" << textLeft << "\" y=\"" << y + 30 << "\" font-size=\"13\">" << figures
           << "</text>";
      line.End();
    }
    y += kRowHeight;
  };
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!Holds(facts.present, race)) continue;
    name.clear();
    AppendNameWithShort(name, facts, race);
    figures.clear();
    AppendFigures(figures, input, facts, race);
    row(One(race), race, facts.xmlShortNames[static_cast<std::size_t>(race)]);
  }
  name = Text("Sin dueño");
  // Without this the unowned row would repeat the last race's figures.
  figures.clear();
  row(0, 0, "");
  if (AnySeveral(facts)) {
    name = Text("Varias razas");
    figures = Text("sector compartido, a rayas");
    // Present races include those that share a sector, so this set holds at least two and gets the
    // stripes. It stands for sharing in general, not for one particular sector.
    row(facts.present, -1, "");
  }
  line.Write("</g>");
}

void WriteHtmlLegend(const ReportInput& input, const StarMapFacts& facts, ReportFileWriter& out) {
  const SwatchParts parts;
  // The opening that each item starts from. The drawing is hidden from screen readers because the
  // text beside it says what it means.
  std::string svg = "<li><svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  AppendXmlNumber(svg, kSwatchWidth);
  svg += ' ';
  AppendXmlNumber(svg, kSwatchHeight);
  svg +=
      "\" aria-hidden=\"true\" focusable=\"false\" "
      "font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">";
  out.WriteLine("<ul class=\"mapa-leyenda\">");
  std::string item;
  item.reserve(2048);
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!Holds(facts.present, race)) continue;
    // Assigning the opening also discards the previous item's text.
    item = svg;
    AppendSwatchDrawing(item, parts, One(race), race,
                        facts.xmlShortNames[static_cast<std::size_t>(race)]);
    item += "</svg><span><strong>";
    AppendNameWithShort(item, facts, race);
    item += "</strong>: ";
    AppendFigures(item, input, facts, race);
    item += "</span></li>";
    out.WriteLine(item);
  }
  item = svg;
  AppendSwatchDrawing(item, parts, 0, 0, "");
  item += "</svg><span>";
  item += Text("Planeta sin dueño");
  item += "</span></li>";
  out.WriteLine(item);
  if (AnySeveral(facts)) {
    item = svg;
    AppendSwatchDrawing(item, parts, facts.present, -1, "");
    item += "</svg><span>";
    item += Text("Sector completado por varias razas: a rayas, con sus nombres cortos");
    item += "</span></li>";
    out.WriteLine(item);
  }
  out.WriteLine("</ul>");
}

// Gives one sentence when nothing is completed; otherwise a sentence for each completing race with
// its sectors in ascending order, then one for the rest. A shared sector is listed under each of
// its races.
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
    // Starts at 1 because index 0 is no sector and stays empty.
    for (std::size_t sector = 1; sector < facts.completing.size(); ++sector) {
      if (Holds(facts.completing[sector], race)) which.push_back(static_cast<int>(sector));
    }
    if (which.empty()) continue;
    // The opening sentence already ends in a full stop, so the first race needs just a space;
    // later ones also close the list before them, and the return closes the last.
    text += std::string(first ? " " : ". ") + facts.xmlNames[static_cast<std::size_t>(race)] +
            ": " + ListOf(which);
    first = false;
  }
  return text + ". " + std::string(Text("Los demás sectores, sin completar."));
}

}  // namespace quorbix

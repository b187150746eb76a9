/*
 * Draws each race's marker as SVG text and makes its short name. The race number alone picks the
 * shape and the paint, so every caller gets the same marker for a race. A marker element is an
 * absolute move to the centre, the shape's path in relative moves, then the paint attributes; the
 * functions that return strings wrap those that append.
 */
#include "report/race_marks.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "report/race_palette.h"
#include "report/text_report.h"
#include "report/xml_text.h"

namespace quorbix {

namespace {

enum class MarkerShape { kCircle, kSquare, kTriangleUp, kDiamond, kTriangleDown, kCross };

MarkerShape ShapeOf(int race) {
  // Race 0 must leave here: (0 - 1) % 5 is -1, an index before the array.
  if (race <= 0) return MarkerShape::kCircle;
  constexpr MarkerShape kShapes[] = {MarkerShape::kCircle, MarkerShape::kSquare,
                                     MarkerShape::kTriangleUp, MarkerShape::kDiamond,
                                     MarkerShape::kTriangleDown};
  // Races 6 to 10 repeat the shapes of 1 to 5 and differ by being hollow: race 7 gives 6 % 5 = 1,
  // a square like race 2's.
  return race == kRaceCount ? MarkerShape::kCross : kShapes[(race - 1) % 5];
}

// A path from a list of moves, appended to `out`: the first relative to the centre, each next
// to the last.
void AppendMoves(std::string& out, std::initializer_list<std::pair<double, double>> points,
                 bool close) {
  double x = 0, y = 0;
  bool first = true;
  for (const auto& [px, py] : points) {
    out += first ? 'm' : 'l';
    // Points are given from the centre but written as steps: from (-h, -h) to (h, -h) is "l", then
    // 2h and 0.
    AppendXmlNumber(out, px - x);
    out += ' ';
    AppendXmlNumber(out, py - y);
    x = px;
    y = py;
    first = false;
  }
  if (close) out += 'z';
}

// Appends ` key="value"`.
void AppendAttribute(std::string& out, std::string_view key, std::string_view value) {
  out += ' ';
  out += key;
  out += "=\"";
  out += value;
  out += '"';
}

}  // namespace

// The cross passes this test too, so the paint checks for it first.
bool IsHollowMarker(int race) { return race > 5; }

bool IsCircleMarker(int race) { return ShapeOf(race) == MarkerShape::kCircle; }

void AppendMarkerPaint(std::string& out, int race, double radius) {
  const std::string_view colour = RaceColour(race);
  // Race 0 gets a stroke of width 0, so no outline shows. At radius 5 the others get 1.5 when
  // filled, 2.25 when hollow and 2.75 for the cross.
  double width = radius * (race == 0 ? 0 : 0.3);
  if (race == kRaceCount) {
    AppendAttribute(out, "fill", "none");
    AppendAttribute(out, "stroke", colour);
    width = radius * 0.55;
  } else if (IsHollowMarker(race)) {
    AppendAttribute(out, "fill", kMapBackground);
    AppendAttribute(out, "stroke", colour);
    width = radius * 0.45;
  } else {
    AppendAttribute(out, "fill", colour);
    AppendAttribute(out, "stroke", kMapBackground);
  }
  out += " stroke-width=\"";
  AppendXmlNumber(out, width);
  out += '"';
}

std::string MarkerPaint(int race, double radius) {
  std::string paint;
  AppendMarkerPaint(paint, race, radius);
  return paint;
}

void AppendMarkerElement(std::string& out, int race, double x, double y, double radius) {
  out += "<path d=\"M";
  AppendXmlNumber(out, x);
  out += ' ';
  AppendXmlNumber(out, y);
  // The path opens with a relative "m", which counts from the "M" point just written; without that
  // point the marker would sit at the drawing's origin.
  AppendMarkerPathFromCentre(out, race, radius);
  out += '"';
  AppendMarkerPaint(out, race, radius);
  out += "/>";
}

std::string MarkerElement(int race, double x, double y, double radius) {
  std::string element;
  AppendMarkerElement(element, race, x, y, radius);
  return element;
}

void AppendMarkerPathFromCentre(std::string& out, int race, double r) {
  // Shapes of about the same area as the circle of radius r.
  switch (ShapeOf(race)) {
    // It takes two arcs because SVG draws nothing for an arc that ends where it starts.
    case MarkerShape::kCircle: {
      // Two half circles: "m-r 0ar r 0 1 0 2r 0ar r 0 1 0 -2r 0z".
      char radius[kMaxXmlNumberLength];
      const std::string_view rText(radius,
                                   static_cast<std::size_t>(PutXmlNumber(radius, r) - radius));
      out += 'm';
      AppendXmlNumber(out, -r);
      for (const double across : {2 * r, -2 * r}) {
        // The " 0" ends the pair left open before it: the first move's y, then the first arc's.
        // The one after the loop ends the second arc's.
        out += " 0a";
        out += rText;
        out += ' ';
        out += rText;
        out += " 0 1 0 ";
        AppendXmlNumber(out, across);
      }
      out += " 0z";
      return;
    }
    case MarkerShape::kSquare: {
      // The side is 1.78r, so the area is about 3.17 r squared against the circle's 3.14.
      const double h = r * 0.89;
      return AppendMoves(out, {{-h, -h}, {h, -h}, {h, h}, {-h, h}}, true);
    }
    case MarkerShape::kTriangleUp:
      return AppendMoves(out, {{0, -1.25 * r}, {1.15 * r, 0.8 * r}, {-1.15 * r, 0.8 * r}}, true);
    case MarkerShape::kDiamond:
      return AppendMoves(out, {{0, -1.25 * r}, {1.25 * r, 0}, {0, 1.25 * r}, {-1.25 * r, 0}}, true);
    case MarkerShape::kTriangleDown:
      return AppendMoves(out, {{0, 1.25 * r}, {1.15 * r, -0.8 * r}, {-1.15 * r, -0.8 * r}}, true);
    // Two open strokes: from (-h, -h) to (h, h), a move up to (h, -h), then down to (-h, h).
    // Nothing is closed, as the cross has no fill.
    case MarkerShape::kCross: {
      const double h = r * 0.95;
      out += 'm';
      AppendXmlNumber(out, -h);
      out += ' ';
      AppendXmlNumber(out, -h);
      out += 'l';
      AppendXmlNumber(out, 2 * h);
      out += ' ';
      AppendXmlNumber(out, 2 * h);
      out += "m0 ";
      AppendXmlNumber(out, -2 * h);
      out += 'l';
      AppendXmlNumber(out, -2 * h);
      out += ' ';
      AppendXmlNumber(out, 2 * h);
      return;
    }
  }
}

std::array<std::string, kRaceCount + 1> RaceShortNames(const ReportInput& input) {
  std::array<std::string, kRaceCount + 1> names;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(input, race)) continue;
    const std::string heading = RaceHeading(input, race);
    std::vector<std::string_view> parts;  // the words
    const std::string_view text = heading;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      // Leading or doubled blanks give an empty stretch, which is no word; kept, it would have no
      // first letter to take below.
      if (end > at) parts.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    std::string& name = names[static_cast<std::size_t>(race)];
    // A heading of blanks alone has no words and is kept whole.
    if (heading.size() <= 4 || parts.empty()) {
      name = heading;
    } else if (parts.size() == 1) {
      name = heading.substr(0, 3);
    } else {
      for (std::size_t k = 0; k < parts.size() && k < 3; ++k) name += parts[k][0];
      // Only the first initial is raised: "casa del sol" gives "Cds".
      if (!name.empty() && std::isalpha(static_cast<unsigned char>(name[0])))
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
  }
  for (int race = 1; race <= kRaceCount; ++race) {
    std::string& name = names[static_cast<std::size_t>(race)];
    if (name.empty()) continue;
    // Absent races hold empty strings, and an empty name was passed over above, so they never
    // count as doubles.
    const auto same = std::count(names.begin(), names.end(), name);
    if (same > 1) {
      // Later holders of the name change first and this one last, because the loop compares
      // against it. If races 2 and 5 are both "Imp", 5 becomes "Imp5", then 2 becomes "Imp2".
      for (int other = race; other <= kRaceCount; ++other) {
        if (names[static_cast<std::size_t>(other)] == name && other != race)
          names[static_cast<std::size_t>(other)] += std::to_string(other);
      }
      name += std::to_string(race);
    }
  }
  return names;
}

}  // namespace quorbix

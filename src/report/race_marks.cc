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
  if (race <= 0) return MarkerShape::kCircle;
  constexpr MarkerShape kShapes[] = {MarkerShape::kCircle, MarkerShape::kSquare,
                                     MarkerShape::kTriangleUp, MarkerShape::kDiamond,
                                     MarkerShape::kTriangleDown};
  return race == kRaceCount ? MarkerShape::kCross : kShapes[(race - 1) % 5];
}

std::string Num(double value) {
  std::array<char, kMaxXmlNumberLength> text;
  return std::string(text.data(), PutXmlNumber(text.data(), value));
}

// A path from a list of moves: the first relative to the centre, each next to the last.
std::string Moves(std::initializer_list<std::pair<double, double>> points, bool close) {
  std::string path;
  double x = 0, y = 0;
  bool first = true;
  for (const auto& [px, py] : points) {
    path += (first ? "m" : "l") + Num(px - x) + " " + Num(py - y);
    x = px;
    y = py;
    first = false;
  }
  return close ? path + "z" : path;
}

}  // namespace

bool IsHollowMarker(int race) { return race > 5; }

bool IsCircleMarker(int race) { return ShapeOf(race) == MarkerShape::kCircle; }

std::string MarkerPaint(int race, double radius) {
  const std::string colour(RaceColour(race));
  const std::string ground(kMapBackground);
  if (race == kRaceCount)
    return " fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + Num(radius * 0.55) + "\"";
  if (IsHollowMarker(race))
    return " fill=\"" + ground + "\" stroke=\"" + colour + "\" stroke-width=\"" +
           Num(radius * 0.45) + "\"";
  return " fill=\"" + colour + "\" stroke=\"" + ground + "\" stroke-width=\"" +
         Num(radius * (race == 0 ? 0 : 0.3)) + "\"";
}

std::string MarkerElement(int race, double x, double y, double radius) {
  return "<path d=\"M" + Num(x) + " " + Num(y) + MarkerPathFromCentre(race, radius) + "\"" +
         MarkerPaint(race, radius) + "/>";
}

std::string MarkerPathFromCentre(int race, double r) {
  // Shapes of about the same area as the circle of radius r.
  switch (ShapeOf(race)) {
    case MarkerShape::kCircle:
      return "m" + Num(-r) + " 0a" + Num(r) + " " + Num(r) + " 0 1 0 " + Num(2 * r) + " 0a" +
             Num(r) + " " + Num(r) + " 0 1 0 " + Num(-2 * r) + " 0z";
    case MarkerShape::kSquare: {
      const double h = r * 0.89;
      return Moves({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, true);
    }
    case MarkerShape::kTriangleUp:
      return Moves({{0, -1.25 * r}, {1.15 * r, 0.8 * r}, {-1.15 * r, 0.8 * r}}, true);
    case MarkerShape::kDiamond:
      return Moves({{0, -1.25 * r}, {1.25 * r, 0}, {0, 1.25 * r}, {-1.25 * r, 0}}, true);
    case MarkerShape::kTriangleDown:
      return Moves({{0, 1.25 * r}, {1.15 * r, -0.8 * r}, {-1.15 * r, -0.8 * r}}, true);
    case MarkerShape::kCross: {
      const double h = r * 0.95;
      return "m" + Num(-h) + " " + Num(-h) + "l" + Num(2 * h) + " " + Num(2 * h) + "m0 " +
             Num(-2 * h) + "l" + Num(-2 * h) + " " + Num(2 * h);
    }
  }
  return "";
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
      if (end > at) parts.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    std::string& name = names[static_cast<std::size_t>(race)];
    if (heading.size() <= 4 || parts.empty()) {
      name = heading;
    } else if (parts.size() == 1) {
      name = heading.substr(0, 3);
    } else {
      for (std::size_t k = 0; k < parts.size() && k < 3; ++k) name += parts[k][0];
      if (!name.empty() && std::isalpha(static_cast<unsigned char>(name[0])))
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
  }
  for (int race = 1; race <= kRaceCount; ++race) {
    std::string& name = names[static_cast<std::size_t>(race)];
    if (name.empty()) continue;
    const auto same = std::count(names.begin(), names.end(), name);
    if (same > 1) {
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

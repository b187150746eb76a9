#include "report/star_map_picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "report/line_collector.h"
#include "report/race_marks.h"
#include "report/race_palette.h"
#include "report/star_map_legend.h"
#include "report/svg_line_builder.h"
#include "report/xml_text.h"

namespace quorbix {

namespace {

constexpr std::string_view kBackground = kMapBackground;
constexpr std::string_view kOutline = kMapOutline;
constexpr std::string_view kTitleColour = kMapTitle;
constexpr std::string_view kTextColour = kMapText;

// The picture in pixels: the title on top, the map on the left, the legend on its right.
constexpr double kWidth = 1000;
constexpr double kPad = 20;
constexpr double kMapTop = 74;
constexpr double kMapMaxWidth = 680;
constexpr double kMapMaxHeight = 900;
constexpr double kLegendLeft = kPad + kMapMaxWidth + 30;

// Sizes on the map, in pixels of the default size.
constexpr double kOwnedRadius = 3.6;
constexpr double kUnownedRadius = 2.2;
constexpr double kOutlineWidth = 1.2;
constexpr double kStripeWidth = 7;

// The most characters of a pattern's name: "rayas" and a dash and number for each race.
constexpr std::size_t kMaxPatternIdLength = 5 + 3 * kRaceCount;

// Puts the name of the stripes of several races at `out` and returns its end.
char* PutPatternId(char* out, RaceSet races) {
  out = Put(out, "rayas");
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!Holds(races, race)) continue;
    *out++ = '-';
    out = PutXmlInteger(out, race);
  }
  return out;
}

std::string PatternId(RaceSet races) {
  std::array<char, kMaxPatternIdLength + kMaxXmlNumberLength> id;
  return std::string(id.data(), PutPatternId(id.data(), races));
}

bool IsDrawnPlanet(const StarMapEntry& position) { return position.x != 0 || position.y != 0; }

// The map's extent in map units, north up: the box around planets and rectangles, widened
// where it is very narrow, with a margin.
struct Extent {
  double left, top, width, height;  // top is the northern edge, as -y
};

Extent MapExtent(const ReportInput& input, const std::vector<DrawnRectangle>& rectangles) {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  double minX = kNone, maxX = -kNone, minY = kNone, maxY = -kNone;
  const auto include = [&](double x, double y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  };
  for (int planet = 1; planet <= kMaxPlanetId; ++planet) {
    const StarMapEntry& position = input.starMap[planet];
    if (IsDrawnPlanet(position)) include(position.x, position.y);
  }
  for (const DrawnRectangle& r : rectangles) {
    include(r.x1, r.y1);
    include(r.x2, r.y2);
  }
  if (minX > maxX) minX = maxX = minY = maxY = 0;
  double width = maxX - minX;
  double height = maxY - minY;
  const double side = std::max({width, height, 100.0});
  const double centreX = minX + width / 2;
  const double centreY = minY + height / 2;
  width = std::max(width, side / 4);
  height = std::max(height, side / 4);
  const double margin = side * 0.03;
  return Extent{centreX - width / 2 - margin, -(centreY + height / 2) - margin, width + 2 * margin,
                height + 2 * margin};
}

// The width of the page's map on a phone, in pixels (the style sheet's least width, 30rem): its
// texts that would show smaller than kSmallestShownText there are marked to be left out on
// narrow screens.
constexpr double kPhoneDrawingWidth = 480;
constexpr double kSmallestShownText = 9;
// The least side of a sector, in pixels, that its number is written in: in smaller ones the
// number would cover its planets.
constexpr double kNumberedSide = 40;
constexpr double kNumberSize = 16;
constexpr double kCornerNumberSize = 12;
constexpr double kLargestShortName = 30;
constexpr double kSmallestShortName = 7;

// The characters of CP850 text, each one byte.
double CharactersOf(std::string_view cp850) { return static_cast<double>(cp850.size()); }

class PictureWriter {
 public:
  PictureWriter(const ReportInput& input, const StarMapFacts& facts, const StarMapFrame& frame,
                ReportFileWriter& out)
      : input_(input), facts_(facts), frame_(frame), line_(out) {
    extent_ = MapExtent(input, facts.rectangles);
    mapWidth_ = kMapMaxWidth;
    mapHeight_ = kMapMaxWidth * extent_.height / extent_.width;
    if (mapHeight_ > kMapMaxHeight) {
      mapHeight_ = kMapMaxHeight;
      mapWidth_ = kMapMaxHeight * extent_.width / extent_.height;
    }
    unit_ = extent_.width / mapWidth_;  // map units per pixel, the same both ways
    AppendXmlText(gameName_, TrimSpaces(input.settings.gameName));
    gameNameLength_ = CharactersOf(TrimSpaces(input.settings.gameName));
  }

  // The <svg> element, without the XML declaration before it.
  void WriteDrawing() {
    if (frame_.withTitleAndLegend) {
      const double height =
          std::max(kMapTop + mapHeight_, kMapTop + SvgLegendHeight(facts_)) + kPad;
      (line_ << "<svg xmlns=\"http://www.w3.org/2000/svg\"")
              .Set("width", kWidth)
              .Set("height", height)
          << " viewBox=\"0 0 " << kWidth << " " << height
          << "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">";
      line_.End();
      line_ << "<title>";
      if (!gameName_.empty()) line_ << gameName_ << " - ";
      TurnText() << "</title>";
      line_.End();
    } else {
      const double width = mapWidth_ + 2 * kPad;
      const double height = mapHeight_ + 2 * kPad;
      (line_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"mapa\" role=\"img\"")
              .Set("aria-labelledby", frame_.labelId)
              .Set("width", width)
              .Set("height", height)
          << " viewBox=\"0 0 " << width << " " << height
          << "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">";
      line_.End();
    }
    (line_ << "<rect width=\"100%\" height=\"100%\"").Set("fill", kBackground) << "/>";
    line_.End();
    if (frame_.withTitleAndLegend) {
      WriteTitle();
      WriteMap(kPad, kMapTop);
      WriteSvgLegend(input_, facts_, kLegendLeft, kMapTop, line_);
    } else {
      WriteMap(kPad, kPad);
    }
    line_.Write("</svg>");
    line_.Flush();
  }

 private:
  ShortText Pixels(double pixels) const { return ShortText(pixels * unit_); }

  LineBuilder& TurnText() {
    return line_ << FormatText(Text("Turno: {1}"), {std::to_string(input_.census.turn)});
  }

  // The game's name on top, as large as fits the picture's width, and the turn below it.
  void WriteTitle() {
    const double size =
        std::min(24.0, (kWidth - 2 * kPad) / (0.62 * std::max(1.0, gameNameLength_)));
    (line_ << "<text x=\"20\" y=\"34\" font-weight=\"bold\"")
            .Set("font-size", size)
            .Set("fill", kTitleColour)
        << ">" << gameName_ << "</text>";
    line_.End();
    (line_ << "<text x=\"20\" y=\"60\" font-size=\"18\"").Set("fill", kTextColour) << ">";
    TurnText() << "</text>";
    line_.End();
  }

  void WriteMap(double left, double top) {
    (line_ << "<svg").Set("x", left).Set("y", top).Set("width", mapWidth_).Set("height", mapHeight_)
        << " viewBox=\"" << extent_.left << " " << extent_.top << " " << extent_.width << " "
        << extent_.height << "\">";
    line_.End();
    WriteStripePatterns();
    WriteCompletedSectors();
    (line_ << "<g fill=\"none\"").Set("stroke", kOutline).Set("stroke-width", Pixels(kOutlineWidth))
        << ">";
    line_.End();
    RectangleTags tags;
    for (const DrawnRectangle& r : facts_.rectangles)
      line_.End(Put(tags.PutAt(line_.Open(), r), "/>"));
    line_.Write("</g>");
    WritePlanets();
    WriteSectorLabels();
    line_.Write("</svg>");
  }

  // The start of a rectangle's element, written hundreds of times: rectangles in a row share
  // the top, and those of a grid the size.
  class RectangleTags {
   public:
    char* PutAt(char* out, const DrawnRectangle& r) {
      out = PutXmlNumber(Put(out, "<rect x=\""), r.x1);
      out = top_.PutAt(Put(out, "\" y=\""), -r.y1);
      out = width_.PutAt(Put(out, "\" width=\""), r.x2 - r.x1);
      out = height_.PutAt(Put(out, "\" height=\""), r.y1 - r.y2);
      return Put(out, "\"");
    }

   private:
    RepeatedNumber top_, width_, height_;
  };

  // One pattern of diagonal stripes for each set of several races completing a sector, in the
  // order of their names.
  void WriteStripePatterns() {
    std::map<std::string, RaceSet> patterns;
    for (const DrawnRectangle& r : facts_.rectangles) {
      const RaceSet races = facts_.Completing(r.sector);
      if (HoldsSeveral(races)) patterns.emplace(PatternId(races), races);
    }
    if (patterns.empty()) return;
    line_.Write("<defs>");
    const double stripe = kStripeWidth * unit_;
    for (const auto& [id, races] : patterns) {
      const ShortText period(stripe * std::popcount(races));
      (line_ << "<pattern").Set("id", id)
          << " patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(45)\"";
      line_.Set("width", period).Set("height", period) << ">";
      line_.End();
      int k = 0;
      for (int race = 1; race <= kRaceCount; ++race) {
        if (!Holds(races, race)) continue;
        (line_ << "<rect")
                .Set("x", stripe * k++)
                .Set("width", stripe)
                .Set("height", period)
                .Set("fill", RaceColour(race))
            << "/>";
        line_.End();
      }
      line_.Write("</pattern>");
    }
    line_.Write("</defs>");
  }

  void WriteCompletedSectors() {
    (line_ << "<g").Set("fill-opacity", kCompletedOpacity) << ">";
    line_.End();
    RectangleTags tags;
    for (const DrawnRectangle& r : facts_.rectangles) {
      const RaceSet races = facts_.Completing(r.sector);
      if (races == 0) continue;
      char* at = Put(tags.PutAt(line_.Open(), r), " fill=\"");
      if (!HoldsSeveral(races)) {
        const std::string_view colour = RaceColour(std::countr_zero(races));
        at = std::copy(colour.begin(), colour.end(), at);
      } else {
        at = Put(PutPatternId(Put(at, "url(#"), races), ")");
      }
      line_.End(Put(at, "\"/>"));
    }
    line_.Write("</g>");
  }

  // Unowned planets first, so that owned ones lie on top; one group per owner, each owner's
  // planets in its marker's shape.
  void WritePlanets() {
    // The drawn planets ordered by owner, each owner's in the order of their numbers.
    struct Dot {
      int x, y;
      std::size_t group;  // the owner, or past the last owner when the planet is not drawn
    };
    constexpr std::size_t kNotDrawn = kRaceCount + 1;
    std::array<Dot, kMaxPlanetId> dots;
    std::array<int, kRaceCount + 3> firstOf{};  // of each group, and the end
    for (std::size_t k = 0; k < dots.size(); ++k) {
      const auto planet = static_cast<long long>(k + 1);
      const StarMapEntry& position = input_.starMap[planet];
      const std::size_t group = IsDrawnPlanet(position) ? OwnerOf(planet) : kNotDrawn;
      ++firstOf[group + 1];
      dots[k] = Dot{position.x, -position.y, group};
    }
    for (std::size_t group = 1; group < firstOf.size(); ++group)
      firstOf[group] += firstOf[group - 1];
    std::array<int, kRaceCount + 2> next;
    std::copy_n(firstOf.begin(), next.size(), next.begin());
    std::array<const Dot*, kMaxPlanetId> ordered;
    for (const Dot& dot : dots) ordered[static_cast<std::size_t>(next[dot.group]++)] = &dot;

    for (std::size_t owner = 0; owner <= kRaceCount; ++owner) {
      if (firstOf[owner] == firstOf[owner + 1]) continue;
      const int race = static_cast<int>(owner);
      const double radius = (owner == 0 ? kUnownedRadius : kOwnedRadius) * unit_;
      line_ << "<g" << MarkerPaint(race, radius) << ">";
      line_.End();
      // What follows the position, the same for every planet of the owner: a circle's radius,
      // or the rest of another shape's path.
      const bool circle = IsCircleMarker(race);
      const std::string_view start = circle ? "<circle cx=\"" : "<path d=\"M";
      std::string end = circle ? "\" r=\"" + std::string(Pixels(radius / unit_).View()) : "";
      if (!circle) AppendMarkerPathFromCentre(end, race, radius);
      end += "\"/>";
      for (int k = firstOf[owner]; k < firstOf[owner + 1]; ++k) {
        const Dot& dot = *ordered[static_cast<std::size_t>(k)];
        char* at = line_.Open(end.size());
        at = PutXmlInteger(std::copy(start.begin(), start.end(), at), dot.x);
        at = circle ? Put(at, "\" cy=\"") : Put(at, " ");
        at = PutXmlInteger(at, dot.y);
        line_.End(std::copy(end.begin(), end.end(), at));
      }
      line_.Write("</g>");
    }
  }

  // The census enters only races as owners: anything else is a fault of the program's.
  std::size_t OwnerOf(long long planet) const {
    const int owner = input_.census.owners[planet];
    if (owner < 0 || owner > kRaceCount)
      throw std::out_of_range(FormatText(Text("el planeta {1} tiene por raza la {2}"),
                                         {std::to_string(planet), std::to_string(owner)}));
    return static_cast<std::size_t>(owner);
  }

  // In each sector's largest rectangle (the first of equals): the short names of the races
  // that complete it, as large as the rectangle allows, and the sector's number where the
  // rectangle leaves room for it beside its planets.
  void WriteSectorLabels() {
    if (facts_.rectangles.empty()) return;
    // The rectangles by sector number, those of a sector in their order; then each sector's
    // largest.
    std::vector<const DrawnRectangle*> bySector;
    bySector.reserve(facts_.rectangles.size());
    for (const DrawnRectangle& r : facts_.rectangles) bySector.push_back(&r);
    std::stable_sort(
        bySector.begin(), bySector.end(),
        [](const DrawnRectangle* a, const DrawnRectangle* b) { return a->sector < b->sector; });
    std::vector<const DrawnRectangle*> largest;
    largest.reserve(bySector.size());
    for (const DrawnRectangle* r : bySector) {
      if (largest.empty() || largest.back()->sector != r->sector)
        largest.push_back(r);
      else if (r->Area() > largest.back()->Area())
        largest.back() = r;
    }
    (line_ << "<g text-anchor=\"middle\" font-weight=\"bold\"")
            .Set("fill", kTitleColour)
            .Set("stroke", kBackground)
            .Set("stroke-width", Pixels(3))
        << " stroke-linejoin=\"round\" paint-order=\"stroke\">";
    line_.End();
    std::string names;  // as XML text
    for (const DrawnRectangle* rectangle : largest) {
      const DrawnRectangle& r = *rectangle;
      const double width = (r.x2 - r.x1) / unit_, height = (r.y1 - r.y2) / unit_;
      const double centreX = (r.x1 + r.x2) / 2, centreY = -(r.y1 + r.y2) / 2;
      const bool numbered = std::min(width, height) >= kNumberedSide;
      const RaceSet races = facts_.Completing(r.sector);
      std::array<char, kMaxXmlNumberLength> digits;
      const std::string_view number(
          digits.data(),
          static_cast<std::size_t>(PutXmlInteger(digits.data(), r.sector) - digits.data()));
      if (races == 0) {
        if (numbered) Label(centreX, centreY, kNumberSize, "middle", number);
        continue;
      }
      names.clear();
      double characters = 0;  // of the names in CP850, one byte each
      for (int race = 1; race <= kRaceCount; ++race) {
        if (!Holds(races, race)) continue;
        if (characters > 0) {
          names += '/';
          ++characters;
        }
        names += facts_.xmlShortNames[static_cast<std::size_t>(race)];
        characters += CharactersOf(facts_.shortNames[static_cast<std::size_t>(race)]);
      }
      const double size = std::min(
          {kLargestShortName, height * 0.5, width * 0.92 / (0.68 * std::max(1.0, characters))});
      if (size >= kSmallestShortName) Label(centreX, centreY, size, "middle", names);
      if (numbered && height >= size + 2.4 * kCornerNumberSize) {
        Label(r.x1 + 4 * unit_, -r.y1 + (kCornerNumberSize + 3) * unit_, kCornerNumberSize, "start",
              number);
      }
    }
    line_.Write("</g>");
  }

  // A text of `size` pixels centred on `y`, `text` as XML text; on the page, marked as too small
  // for a phone when it would be.
  void Label(double x, double y, double size, std::string_view anchor, std::string_view text) {
    char* at = Put(line_.Open(), "<text");
    if (!frame_.withTitleAndLegend &&
        size * kPhoneDrawingWidth / (mapWidth_ + 2 * kPad) < kSmallestShownText)
      at = Put(at, " class=\"fino\"");
    at = PutXmlNumber(Put(at, " x=\""), x);
    at = labelY_.PutAt(Put(at, "\" y=\""), y + size * 0.36 * unit_);
    at = labelSize_.PutAt(Put(at, "\" font-size=\""), size * unit_);
    at = Put(at, "\"");
    line_.Extend(at);
    if (anchor != "middle") line_.Set("text-anchor", anchor);
    line_ << ">" << text << "</text>";
    line_.End();
  }

  const ReportInput& input_;
  const StarMapFacts& facts_;
  const StarMapFrame& frame_;
  LineBuilder line_;
  // The labels of a row of sectors share their line, and those of sectors alike their size.
  RepeatedNumber labelY_, labelSize_;
  std::string gameName_;  // as XML text
  double gameNameLength_ = 0;
  Extent extent_{};
  double mapWidth_ = 0;
  double mapHeight_ = 0;
  double unit_ = 1;
};

}  // namespace

void WriteStarMapDrawing(const ReportInput& input, ReportFileWriter& out) {
  WriteStarMapDrawing(input, ReadStarMapFacts(input), StarMapFrame{}, out);
}

void WriteStarMapDrawing(const ReportInput& input, const StarMapFacts& facts,
                         const StarMapFrame& frame, ReportFileWriter& out) {
  PictureWriter(input, facts, frame, out).WriteDrawing();
}

std::vector<std::string> BuildStarMapPicture(const ReportInput& input) {
  LineCollector collector;
  WriteStarMapPicture(input, collector);
  return std::move(collector.lines);
}

void WriteStarMapPicture(const ReportInput& input, ReportFileWriter& picture) {
  picture.WriteLine("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  WriteStarMapDrawing(input, picture);
}

}  // namespace quorbix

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

#include "base/text_helpers.h"
#include "report/count_cell.h"
#include "report/text_report.h"
#include "report/xml_text.h"
#include "state/sector_rectangle_rule.h"

namespace quorbix {

namespace {

// Light colours from Paul Tol's and Okabe and Ito's palettes, chosen for the largest smallest
// difference (CIEDE2000) between any two of them and the unowned grey, for normal vision and
// each of the three dichromacies (tools/check-palette.py); all stand out from the background.
constexpr std::array<std::string_view, kRaceCount + 1> kRaceColours = {
    "#5F6673",  // no counted owner
    "#66CCEE",  // 1 cyan
    "#BBCC33",  // 2 pear
    "#FFAABB",  // 3 pink
    "#009988",  // 4 teal
    "#EEDD88",  // 5 light yellow
    "#CC79A7",  // 6 reddish purple
    "#AAAA00",  // 7 olive
    "#D55E00",  // 8 vermilion
    "#FFFFFF",  // 9 white
    "#EE8866",  // 10 orange
    "#44BB99",  // 11 mint
};
constexpr std::string_view kBackground = kMapBackground;
constexpr std::string_view kOutline = kMapOutline;
constexpr std::string_view kTitleColour = "#F2F2F2";
constexpr std::string_view kTextColour = kMapText;
constexpr std::string_view kCompletedOpacity = "0.35";

// The picture in pixels: the title on top, the map on the left, the legend on its right.
constexpr double kWidth = 1000;
constexpr double kPad = 20;
constexpr double kMapTop = 64;
constexpr double kMapMaxWidth = 680;
constexpr double kMapMaxHeight = 900;
constexpr double kLegendLeft = kPad + kMapMaxWidth + 30;
constexpr double kLegendRowHeight = 40;

// Sizes on the map, in pixels of the default size.
constexpr double kOwnedRadius = 3.6;
constexpr double kUnownedRadius = 2.2;
constexpr double kOutlineWidth = 1.2;
constexpr double kStripeWidth = 7;

// A short text kept for the lines that repeat it: a number, or the end of an element. It is
// put as one copy of fixed size, which needs no call, and the end moved back to its length;
// where it is put, kCapacity characters must be free.
class ShortText {
 public:
  static constexpr std::size_t kCapacity = 48;

  ShortText() = default;
  explicit ShortText(double number)
      : length_(static_cast<std::size_t>(PutXmlNumber(chars_.data(), number) - chars_.data())) {}

  // Appends `text`, which must fit.
  ShortText& operator+=(std::string_view text) {
    if (text.size() > kCapacity - length_) throw std::length_error("short text overflow");
    std::copy(text.begin(), text.end(), chars_.begin() + static_cast<std::ptrdiff_t>(length_));
    length_ += text.size();
    return *this;
  }
  ShortText& operator+=(const ShortText& text) { return *this += text.View(); }

  std::string_view View() const { return {chars_.data(), length_}; }
  char* PutAt(char* out) const {
    std::memcpy(out, chars_.data(), kCapacity);
    return out + length_;
  }

 private:
  std::array<char, kCapacity> chars_{};
  std::size_t length_ = 0;
};

// A number that often repeats from one line to the next, as the size of a grid's rectangles
// or the row they lie in: the text of the last is kept and put again while the number lasts.
class RepeatedNumber {
 public:
  char* PutAt(char* out, double value) {
    if (!(value == last_)) {
      last_ = value;
      text_ = ShortText(value);
    }
    return text_.PutAt(out);
  }

 private:
  double last_ = std::numeric_limits<double>::quiet_NaN();
  ShortText text_;
};

// Puts a literal at `out`: its length is known here, so the copy needs no call.
template <std::size_t N>
char* Put(char* out, const char (&literal)[N]) {
  return std::copy_n(literal, N - 1, out);
}

// More than any element line put directly takes: its literals, four numbers and a kept text.
constexpr std::size_t kElementRoom = 256;

// The picture's lines, each built in one buffer kept from line to line and handed to the
// report writer once complete, so that a line costs no allocation.
class LineBuilder {
 public:
  explicit LineBuilder(ReportFileWriter& out) : out_(out), text_(512, '\0') { Rewind(); }
  LineBuilder(const LineBuilder&) = delete;
  LineBuilder& operator=(const LineBuilder&) = delete;

  LineBuilder& operator<<(std::string_view text) {
    Room(text.size());
    end_ = std::copy(text.begin(), text.end(), end_);
    return *this;
  }
  template <std::size_t N>
  LineBuilder& operator<<(const char (&literal)[N]) {
    Room(N - 1);
    end_ = Put(end_, literal);
    return *this;
  }
  LineBuilder& operator<<(double value) {
    Room(kMaxXmlNumberLength);
    end_ = PutXmlNumber(end_, value);
    return *this;
  }
  LineBuilder& operator<<(int value) {
    Room(kMaxXmlNumberLength);
    end_ = PutXmlInteger(end_, value);
    return *this;
  }
  LineBuilder& operator<<(const ShortText& text) {
    Room(ShortText::kCapacity);
    end_ = text.PutAt(end_);
    return *this;
  }

  // An attribute, with the blank before it.
  template <std::size_t N, typename Value>
  LineBuilder& Set(const char (&key)[N], const Value& value) {
    return *this << " " << key << "=\"" << value << "\"";
  }

  // The end of the line so far, with kElementRoom characters free after it, for the lines
  // written once per planet or rectangle: they are put there directly and End() given the
  // end of what was put.
  char* Open() {
    Room(kElementRoom);
    return end_;
  }
  void End(char* end) {
    end_ = end;
    End();
  }

  // Writes the line built so far and starts the next.
  void End() {
    out_.WriteLine(std::string_view(text_.data(), static_cast<std::size_t>(end_ - text_.data())));
    end_ = text_.data();
  }
  // Writes a line given whole.
  void Write(std::string_view line) { out_.WriteLine(line); }

 private:
  void Room(std::size_t more) {
    if (static_cast<std::size_t>(limit_ - end_) < more) Grow(more);
  }
  void Grow(std::size_t more) {
    const auto used = static_cast<std::size_t>(end_ - text_.data());
    text_.resize(std::max(2 * text_.size(), used + more));
    Rewind();
    end_ += used;
  }
  void Rewind() {
    end_ = text_.data();
    limit_ = text_.data() + text_.size();
  }

  ReportFileWriter& out_;
  std::string text_;  // the line from its start to end_; room up to limit_
  char* end_ = nullptr;
  char* limit_ = nullptr;
};

// A rectangle as drawn: only those that can hold planets, with finite bounds.
struct DrawnRectangle {
  int sector;
  double x1, y1, x2, y2;  // x1 <= x2, y2 <= y1
  double Area() const { return (x2 - x1) * (y1 - y2); }
};

std::vector<DrawnRectangle> DrawnRectangles(const SectorTable& sectors) {
  std::vector<DrawnRectangle> drawn;
  drawn.reserve(static_cast<std::size_t>(std::max(0, static_cast<int>(sectors.rectangleCount))));
  for (int row = 0; row < sectors.rectangleCount; ++row) {
    const SectorRectangle& r = sectors.rectangles[row];
    const bool finite =
        std::isfinite(r.x1) && std::isfinite(r.y1) && std::isfinite(r.x2) && std::isfinite(r.y2);
    if (!finite || !CanHoldPlanets(r, sectors.highestSector)) continue;
    drawn.push_back(DrawnRectangle{static_cast<int>(r.sector), r.x1, r.y1, r.x2, r.y2});
  }
  return drawn;
}

bool IsDrawnPlanet(const StarMapEntry& position) { return position.x != 0 || position.y != 0; }

// A set of races 1 to 11, one bit each.
using RaceSet = std::uint16_t;

bool Holds(RaceSet races, int race) { return (races >> race & 1) != 0; }

// The present races that complete `sector`, as the report marks them.
RaceSet CompletingRaces(const ReportInput& input, RaceSet presentRaces, int sector) {
  unsigned races = 0;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (CompletesSector(input.census.counts[sector][race], input.settings.planetsToComplete))
      races |= 1u << race;
  }
  return static_cast<RaceSet>(races & presentRaces);
}

bool HoldsSeveral(RaceSet races) { return (races & (races - 1)) != 0; }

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

class PictureWriter {
 public:
  PictureWriter(const ReportInput& input, ReportFileWriter& out)
      : input_(input), line_(out), rectangles_(DrawnRectangles(input.sectors)) {
    for (int race = 1; race <= kRaceCount; ++race) {
      if (IsRacePresent(input, race)) presentRaces_ |= static_cast<RaceSet>(1u << race);
    }
    // Sectors beyond the counts table have no completing race.
    const int last = std::min<int>(input.sectors.highestSector, PlanetCounts::size() - 1);
    for (int sector = 1; sector <= last; ++sector) {
      const RaceSet races = CompletingRaces(input, presentRaces_, sector);
      if (races == 0) continue;
      completing_[static_cast<std::size_t>(sector)] = races;
      for (int race = 1; race <= kRaceCount; ++race) {
        if (Holds(races, race)) ++completedSectors_[static_cast<std::size_t>(race)];
      }
    }
    extent_ = MapExtent(input, rectangles_);
    mapWidth_ = kMapMaxWidth;
    mapHeight_ = kMapMaxWidth * extent_.height / extent_.width;
    if (mapHeight_ > kMapMaxHeight) {
      mapHeight_ = kMapMaxHeight;
      mapWidth_ = kMapMaxHeight * extent_.width / extent_.height;
    }
    unit_ = extent_.width / mapWidth_;  // map units per pixel, the same both ways
    AppendXmlText(gameName_, TrimSpaces(input.settings.gameName));
  }

  // The <svg> element, without the XML declaration before it.
  void WriteDrawing() {
    const double height = std::max(kMapTop + mapHeight_, LegendBottom()) + kPad;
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
    (line_ << "<rect width=\"100%\" height=\"100%\"").Set("fill", kBackground) << "/>";
    line_.End();
    WriteTitle();
    WriteMap();
    WriteLegend();
    line_.Write("</svg>");
  }

 private:
  ShortText Pixels(double pixels) const { return ShortText(pixels * unit_); }

  LineBuilder& TurnText() { return line_ << "Turno: " << static_cast<int>(input_.census.turn); }

  void WriteTitle() {
    (line_ << "<text x=\"20\" y=\"40\" font-size=\"24\" font-weight=\"bold\"")
            .Set("fill", kTitleColour)
        << ">" << gameName_ << "</text>";
    line_.End();
    (line_ << "<text x=\"980\" y=\"40\" font-size=\"20\" text-anchor=\"end\"")
            .Set("fill", kTextColour)
        << ">";
    TurnText() << "</text>";
    line_.End();
  }

  void WriteMap() {
    (line_ << "<svg")
            .Set("x", kPad)
            .Set("y", kMapTop)
            .Set("width", mapWidth_)
            .Set("height", mapHeight_)
        << " viewBox=\"" << extent_.left << " " << extent_.top << " " << extent_.width << " "
        << extent_.height << "\">";
    line_.End();
    WriteStripePatterns();
    WriteCompletedSectors();
    (line_ << "<g fill=\"none\"").Set("stroke", kOutline).Set("stroke-width", Pixels(kOutlineWidth))
        << ">";
    line_.End();
    RectangleTags tags;
    for (const DrawnRectangle& r : rectangles_) line_.End(Put(tags.PutAt(line_.Open(), r), "/>"));
    line_.Write("</g>");
    WritePlanets();
    WriteSectorNumbers();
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

  RaceSet Completing(int sector) const {
    const auto index = static_cast<std::size_t>(sector);
    return index < completing_.size() ? completing_[index] : RaceSet{0};
  }

  // One pattern of diagonal stripes for each set of several races completing a sector, in the
  // order of their names.
  void WriteStripePatterns() {
    std::map<std::string, RaceSet> patterns;
    for (const DrawnRectangle& r : rectangles_) {
      const RaceSet races = Completing(r.sector);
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
    for (const DrawnRectangle& r : rectangles_) {
      const RaceSet races = Completing(r.sector);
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

  // Unowned planets first, so that owned ones lie on top; one group per colour.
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

    // What follows the coordinates, the same for every dot of a group.
    ShortText unownedEnd, ownedEnd;
    ((unownedEnd += "\" r=\"") += Pixels(kUnownedRadius)) += "\"/>";
    ((ownedEnd += "\" r=\"") += Pixels(kOwnedRadius)) += "\"/>";
    for (std::size_t owner = 0; owner <= kRaceCount; ++owner) {
      if (firstOf[owner] == firstOf[owner + 1]) continue;
      (line_ << "<g").Set("fill", RaceColour(static_cast<int>(owner))) << ">";
      line_.End();
      const ShortText& end = owner == 0 ? unownedEnd : ownedEnd;
      for (int k = firstOf[owner]; k < firstOf[owner + 1]; ++k) {
        const Dot& dot = *ordered[static_cast<std::size_t>(k)];
        char* at = Put(line_.Open(), "<circle cx=\"");
        at = Put(PutXmlInteger(at, dot.x), "\" cy=\"");
        line_.End(end.PutAt(PutXmlInteger(at, dot.y)));
      }
      line_.Write("</g>");
    }
  }

  // The census enters only races as owners: anything else is a fault of the program's.
  std::size_t OwnerOf(long long planet) const {
    const int owner = input_.census.owners[planet];
    if (owner < 0 || owner > kRaceCount)
      throw std::out_of_range("el planeta " + std::to_string(planet) + " tiene por raza la " +
                              std::to_string(owner));
    return static_cast<std::size_t>(owner);
  }

  // Each sector's number once, at the centre of its largest rectangle (the first of equals).
  void WriteSectorNumbers() {
    if (rectangles_.empty()) return;
    // The rectangles by sector, each sector's in their order: the sector number above the
    // rectangle's index. Rectangles are mostly listed by sector already.
    std::array<std::int32_t, kMaxRectangles> order;
    const auto count = static_cast<std::ptrdiff_t>(rectangles_.size());
    for (std::ptrdiff_t k = 0; k < count; ++k) {
      order[static_cast<std::size_t>(k)] =
          rectangles_[static_cast<std::size_t>(k)].sector << 16 | static_cast<std::int32_t>(k);
    }
    if (!std::is_sorted(order.begin(), order.begin() + count))
      std::sort(order.begin(), order.begin() + count);
    (line_ << "<g text-anchor=\"middle\" font-weight=\"bold\"")
            .Set("fill", kTitleColour)
            .Set("stroke", kBackground)
            .Set("stroke-width", Pixels(3))
        << " stroke-linejoin=\"round\" paint-order=\"stroke\">";
    line_.End();
    const double smallest = 10 * unit_;
    const double largest = 16 * unit_;
    // The size and what follows the position, kept while the size repeats; a row of sectors
    // shares the height.
    double lastSize = std::numeric_limits<double>::quiet_NaN();
    ShortText sizeText;
    RepeatedNumber height;
    for (std::ptrdiff_t k = 0; k < count;) {
      const DrawnRectangle* chosen = &RectangleOf(order[static_cast<std::size_t>(k)]);
      for (++k; k < count; ++k) {
        const DrawnRectangle& r = RectangleOf(order[static_cast<std::size_t>(k)]);
        if (r.sector != chosen->sector) break;
        if (r.Area() > chosen->Area()) chosen = &r;
      }
      const DrawnRectangle& r = *chosen;
      const double smaller = std::min(r.x2 - r.x1, r.y1 - r.y2);
      const double size = std::min(largest, std::max(smallest, smaller * 0.4));
      if (!(size == lastSize)) {
        lastSize = size;
        sizeText = ShortText();
        ((sizeText += "\" font-size=\"") += ShortText(size)) += "\">";
      }
      char* at = PutXmlNumber(Put(line_.Open(), "<text x=\""), (r.x1 + r.x2) / 2);
      at = height.PutAt(Put(at, "\" y=\""), -(r.y1 + r.y2) / 2 + size * 0.35);
      line_.End(Put(PutXmlInteger(sizeText.PutAt(at), r.sector), "</text>"));
    }
    line_.Write("</g>");
  }

  const DrawnRectangle& RectangleOf(std::int32_t key) const {
    return rectangles_[static_cast<std::size_t>(key & 0xFFFF)];
  }

  // The races, then the unowned planets and the two kinds of filled sectors.
  double LegendBottom() const {
    return kMapTop + 30 + kLegendRowHeight * static_cast<double>(std::popcount(presentRaces_) + 1) +
           70;
  }

  void WriteLegend() {
    const ShortText left(kLegendLeft);
    const ShortText textLeft(kLegendLeft + 18);
    const ShortText dotLeft(kLegendLeft + 6);
    (line_ << "<g font-size=\"15\"").Set("fill", kTextColour) << ">";
    line_.End();
    double y = kMapTop + 12;
    (line_ << "<text").Set("x", left).Set("y", y) << " font-size=\"17\" font-weight=\"bold\"";
    line_.Set("fill", kTitleColour) << ">Razas</text>";
    line_.End();
    y += 30;
    std::string text;
    for (int race = 1; race <= kRaceCount; ++race) {
      if (!Holds(presentRaces_, race)) continue;
      (line_ << "<circle").Set("cx", dotLeft).Set("cy", y - 5) << " r=\"6\"";
      line_.Set("fill", RaceColour(race)) << "/>";
      line_.End();
      text.clear();
      AppendXmlText(text, UnderscoresToSpaces(TrimSpaces(input_.settings.raceNames[race])));
      (line_ << "<text").Set("x", textLeft).Set("y", y).Set("fill", kTitleColour)
          << ">" << text << "</text>";
      line_.End();
      text.clear();
      AppendCountDigits(text, RaceTotal(input_, race));
      const int completed = completedSectors_[static_cast<std::size_t>(race)];
      (line_ << "<text").Set("x", textLeft).Set("y", y + 17)
          << " font-size=\"13\">" << text << " planetas, " << completed
          << (completed == 1 ? " sector" : " sectores") << "</text>";
      line_.End();
      y += kLegendRowHeight;
    }
    (line_ << "<circle").Set("cx", dotLeft).Set("cy", y - 5) << " r=\"4\"";
    line_.Set("fill", RaceColour(0)) << "/>";
    line_.End();
    (line_ << "<text").Set("x", textLeft).Set("y", y) << ">Sin dueño</text>";
    line_.End();
    y += 30;
    (line_ << "<rect").Set("x", left).Set("y", y - 12) << " width=\"12\" height=\"12\"";
    line_.Set("fill", kTextColour).Set("fill-opacity", kCompletedOpacity).Set("stroke", kOutline)
        << "/>";
    line_.End();
    const int needed = input_.settings.planetsToComplete;
    (line_ << "<text").Set("x", textLeft).Set("y", y)
        << ">Completado con " << needed << (needed == 1 ? " planeta" : " planetas") << "</text>";
    line_.End();
    y += 24;
    line_.Write(
        "<pattern id=\"rayas-leyenda\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(45)\" width=\"6\" height=\"6\">");
    (line_ << "<rect width=\"3\" height=\"6\"").Set("fill", kTextColour) << "/>";
    line_.End();
    line_.Write("</pattern>");
    (line_ << "<rect").Set("x", left).Set("y", y - 12)
        << " width=\"12\" height=\"12\" fill=\"url(#rayas-leyenda)\"";
    line_.Set("fill-opacity", kCompletedOpacity).Set("stroke", kOutline) << "/>";
    line_.End();
    (line_ << "<text").Set("x", textLeft).Set("y", y) << ">Completado por varias razas</text>";
    line_.End();
    line_.Write("</g>");
  }

  const ReportInput& input_;
  LineBuilder line_;
  const std::vector<DrawnRectangle> rectangles_;
  // By sector number, up to the counts table's end.
  std::array<RaceSet, PlanetCounts::size()> completing_{};
  // By race: the sectors each completes, and its planets in all sectors.
  std::array<int, kRaceCount + 1> completedSectors_{};
  RaceSet presentRaces_ = 0;
  std::string gameName_;  // as XML text
  Extent extent_{};
  double mapWidth_ = 0;
  double mapHeight_ = 0;
  double unit_ = 1;
};

// Keeps the lines of a picture in memory.
class LineCollector : public ReportFileWriter {
 public:
  void WriteLine(std::string_view text) override { lines.emplace_back(text); }
  void Commit() override {}
  std::vector<std::string> lines;
};

}  // namespace

std::string_view RaceColour(int race) { return kRaceColours.at(static_cast<std::size_t>(race)); }

void WriteStarMapDrawing(const ReportInput& input, ReportFileWriter& out) {
  PictureWriter(input, out).WriteDrawing();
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

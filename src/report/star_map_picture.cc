#include "report/star_map_picture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <system_error>

#include "base/text_helpers.h"
#include "report/count_cell.h"
#include "report/text_report.h"
#include "report/xml_text.h"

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
constexpr std::string_view kBackground = "#0B1020";
constexpr std::string_view kOutline = "#7F8CA8";
constexpr std::string_view kTitleColour = "#F2F2F2";
constexpr std::string_view kTextColour = "#C9CED8";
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

// Appends a number for an attribute: to three decimals, without trailing zeros (what rounds to
// zero is "0"); beyond a trillion in at most nine significant digits.
void AppendNumber(std::string& out, double value) {
  char buffer[64];
  char* end = buffer;
  if (std::fabs(value) < 1e12) {
    long long thousandths = std::llround(value * 1000);
    if (thousandths < 0) {
      *end++ = '-';
      thousandths = -thousandths;
    }
    end = std::to_chars(end, buffer + sizeof buffer, thousandths / 1000).ptr;
    int fraction = static_cast<int>(thousandths % 1000);
    if (fraction != 0) {
      *end++ = '.';
      for (int digit = 100; digit > 0 && fraction != 0; digit /= 10) {
        *end++ = static_cast<char>('0' + fraction / digit);
        fraction %= digit;
      }
    }
  } else {
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9).ptr;
  }
  out.append(buffer, end);
}

std::string Number(double value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

std::string Attribute(std::string_view name, std::string_view value) {
  std::string text;
  text.reserve(name.size() + value.size() + 4);
  text.append(" ").append(name).append("=\"").append(value).append("\"");
  return text;
}

// One element's start tag built in place, for the elements drawn hundreds of times.
class Tag {
 public:
  explicit Tag(std::string_view name) {
    text_.reserve(112);
    text_.append("<").append(name);
  }
  Tag& Set(std::string_view key, std::string_view value) {
    text_.append(" ").append(key).append("=\"").append(value).append("\"");
    return *this;
  }
  Tag& Set(std::string_view key, double value) {
    text_.append(" ").append(key).append("=\"");
    AppendNumber(text_, value);
    text_.append("\"");
    return *this;
  }
  std::string Empty() { return std::move(text_.append("/>")); }
  std::string Containing(std::string_view content, std::string_view name) {
    return std::move(text_.append(">").append(content).append("</").append(name).append(">"));
  }

 private:
  std::string text_;
};

// A rectangle as drawn: only those that can hold planets, with finite bounds.
struct DrawnRectangle {
  int sector;
  double x1, y1, x2, y2;  // x1 <= x2, y2 <= y1
  double Area() const { return (x2 - x1) * (y1 - y2); }
};

std::vector<DrawnRectangle> DrawnRectangles(const SectorTable& sectors) {
  std::vector<DrawnRectangle> drawn;
  for (int row = 0; row < sectors.rectangleCount; ++row) {
    const SectorRectangle& r = sectors.rectangles[row];
    const bool finite =
        std::isfinite(r.x1) && std::isfinite(r.y1) && std::isfinite(r.x2) && std::isfinite(r.y2);
    if (!finite || r.x1 > r.x2 || r.y2 > r.y1) continue;
    if (r.sector < 1 || r.sector > sectors.highestSector || std::floor(r.sector) != r.sector)
      continue;
    drawn.push_back(DrawnRectangle{static_cast<int>(r.sector), r.x1, r.y1, r.x2, r.y2});
  }
  return drawn;
}

bool IsDrawnPlanet(const StarMapEntry& position) { return position.x != 0 || position.y != 0; }

// The present races whose count in `sector` reaches the planets-to-complete value, as the
// report marks them; sectors beyond the counts table have none.
std::vector<int> CompletingRaces(const RunState& state, int sector) {
  std::vector<int> races;
  if (sector < 1 || static_cast<std::size_t>(sector) >= PlanetCounts::size()) return races;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (IsRacePresent(state, race) &&
        state.planetCounts[sector][race] >= static_cast<float>(state.settings.planetsToComplete))
      races.push_back(race);
  }
  return races;
}

// The map's extent in map units, north up: the box around planets and rectangles, widened
// where it is very narrow, with a margin.
struct Extent {
  double left, top, width, height;  // top is the northern edge, as -y
};

Extent MapExtent(const RunState& state, const std::vector<DrawnRectangle>& rectangles) {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  double minX = kNone, maxX = -kNone, minY = kNone, maxY = -kNone;
  const auto include = [&](double x, double y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  };
  for (int planet = 1; planet <= kHighestPlanetId; ++planet) {
    const StarMapEntry& position = state.starMap[planet];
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
  explicit PictureWriter(const RunState& state)
      : state_(state), rectangles_(DrawnRectangles(state.sectors)) {
    const int last = std::min<int>(state.sectors.highestSector, PlanetCounts::size() - 1);
    completing_.resize(static_cast<std::size_t>(std::max(last, 0)) + 1);
    for (int sector = 1; sector <= last; ++sector) {
      completing_[static_cast<std::size_t>(sector)] = CompletingRaces(state, sector);
    }
    extent_ = MapExtent(state, rectangles_);
    mapWidth_ = kMapMaxWidth;
    mapHeight_ = kMapMaxWidth * extent_.height / extent_.width;
    if (mapHeight_ > kMapMaxHeight) {
      mapHeight_ = kMapMaxHeight;
      mapWidth_ = kMapMaxHeight * extent_.width / extent_.height;
    }
    unit_ = extent_.width / mapWidth_;  // map units per pixel, the same both ways
  }

  std::vector<std::string> Lines() {
    const double height = std::max(kMapTop + mapHeight_, LegendBottom()) + kPad;
    Add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    Add("<svg xmlns=\"http://www.w3.org/2000/svg\"" + Attribute("width", Number(kWidth)) +
        Attribute("height", Number(height)) +
        Attribute("viewBox", "0 0 " + Number(kWidth) + " " + Number(height)) +
        " font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">");
    Add("<title>" + TitleText() + "</title>");
    Add("<rect width=\"100%\" height=\"100%\"" + Attribute("fill", kBackground) + "/>");
    AddTitle();
    AddMap();
    AddLegend();
    Add("</svg>");
    return std::move(lines_);
  }

 private:
  void Add(std::string line) { lines_.push_back(std::move(line)); }

  std::string Pixels(double pixels) const { return Number(pixels * unit_); }

  std::string GameName() const { return ToXmlText(TrimSpaces(state_.settings.gameName)); }
  std::string TurnText() const { return "Turno: " + NumberText(state_.turnNumber); }
  std::string TitleText() const {
    const std::string name = GameName();
    return name.empty() ? TurnText() : name + " - " + TurnText();
  }

  void AddTitle() {
    Add("<text x=\"20\" y=\"40\" font-size=\"24\" font-weight=\"bold\"" +
        Attribute("fill", kTitleColour) + ">" + GameName() + "</text>");
    Add("<text x=\"980\" y=\"40\" font-size=\"20\" text-anchor=\"end\"" +
        Attribute("fill", kTextColour) + ">" + TurnText() + "</text>");
  }

  void AddMap() {
    Add("<svg" + Attribute("x", Number(kPad)) + Attribute("y", Number(kMapTop)) +
        Attribute("width", Number(mapWidth_)) + Attribute("height", Number(mapHeight_)) +
        Attribute("viewBox", Number(extent_.left) + " " + Number(extent_.top) + " " +
                                 Number(extent_.width) + " " + Number(extent_.height)) +
        ">");
    AddStripePatterns();
    AddCompletedSectors();
    Add("<g fill=\"none\"" + Attribute("stroke", kOutline) +
        Attribute("stroke-width", Pixels(kOutlineWidth)) + ">");
    for (const DrawnRectangle& r : rectangles_) Add(RectangleTag(r).Empty());
    Add("</g>");
    AddPlanets();
    AddSectorNumbers();
    Add("</svg>");
  }

  static Tag RectangleTag(const DrawnRectangle& r) {
    Tag tag("rect");
    tag.Set("x", r.x1).Set("y", -r.y1).Set("width", r.x2 - r.x1).Set("height", r.y1 - r.y2);
    return tag;
  }

  static std::string PatternId(const std::vector<int>& races) {
    std::string id = "rayas";
    for (const int race : races) id += "-" + NumberText(race);
    return id;
  }

  // One pattern of diagonal stripes for each set of several races completing a sector.
  void AddStripePatterns() {
    std::map<std::string, std::vector<int>> patterns;
    for (const DrawnRectangle& r : rectangles_) {
      const std::vector<int>& races = Completing(r.sector);
      if (races.size() > 1) patterns.emplace(PatternId(races), races);
    }
    if (patterns.empty()) return;
    Add("<defs>");
    for (const auto& [id, races] : patterns) {
      const double stripe = kStripeWidth * unit_;
      const double period = stripe * static_cast<double>(races.size());
      Add("<pattern" + Attribute("id", id) +
          " patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(45)\"" +
          Attribute("width", Number(period)) + Attribute("height", Number(period)) + ">");
      for (std::size_t k = 0; k < races.size(); ++k) {
        Add("<rect" + Attribute("x", Number(stripe * static_cast<double>(k))) +
            Attribute("width", Number(stripe)) + Attribute("height", Number(period)) +
            Attribute("fill", RaceColour(races[k])) + "/>");
      }
      Add("</pattern>");
    }
    Add("</defs>");
  }

  void AddCompletedSectors() {
    Add("<g" + Attribute("fill-opacity", kCompletedOpacity) + ">");
    for (const DrawnRectangle& r : rectangles_) {
      const std::vector<int>& races = Completing(r.sector);
      if (races.empty()) continue;
      const std::string fill =
          races.size() == 1 ? std::string(RaceColour(races[0])) : "url(#" + PatternId(races) + ")";
      Add(RectangleTag(r).Set("fill", fill).Empty());
    }
    Add("</g>");
  }

  // Unowned planets first, so that owned ones lie on top; one group per colour.
  void AddPlanets() {
    std::array<std::vector<int>, kRaceCount + 1> planetsOf;
    for (int planet = 1; planet <= kHighestPlanetId; ++planet) {
      if (IsDrawnPlanet(state_.starMap[planet]))
        planetsOf.at(static_cast<std::size_t>(state_.planetOwners[planet])).push_back(planet);
    }
    for (int owner = 0; owner <= kRaceCount; ++owner) {
      const std::vector<int>& planets = planetsOf[static_cast<std::size_t>(owner)];
      if (planets.empty()) continue;
      Add("<g" + Attribute("fill", RaceColour(owner)) + ">");
      const std::string radius = Pixels(owner == 0 ? kUnownedRadius : kOwnedRadius);
      for (const int planet : planets) {
        const StarMapEntry& position = state_.starMap[planet];
        Add(Tag("circle").Set("cx", position.x).Set("cy", -position.y).Set("r", radius).Empty());
      }
      Add("</g>");
    }
  }

  // Each sector's number once, at the centre of its largest rectangle (the first of equals).
  void AddSectorNumbers() {
    std::map<int, DrawnRectangle> largest;
    for (const DrawnRectangle& r : rectangles_) {
      auto [it, inserted] = largest.emplace(r.sector, r);
      if (!inserted && r.Area() > it->second.Area()) it->second = r;
    }
    if (largest.empty()) return;
    Add("<g text-anchor=\"middle\" font-weight=\"bold\"" + Attribute("fill", kTitleColour) +
        Attribute("stroke", kBackground) + Attribute("stroke-width", Pixels(3)) +
        " stroke-linejoin=\"round\" paint-order=\"stroke\">");
    for (const auto& [sector, r] : largest) {
      const double smaller = std::min(r.x2 - r.x1, r.y1 - r.y2);
      const double size = std::min(16 * unit_, std::max(10 * unit_, smaller * 0.4));
      const double x = (r.x1 + r.x2) / 2;
      const double y = -(r.y1 + r.y2) / 2 + size * 0.35;
      Add(Tag("text")
              .Set("x", x)
              .Set("y", y)
              .Set("font-size", size)
              .Containing(NumberText(sector), "text"));
    }
    Add("</g>");
  }

  std::vector<int> PresentRaces() const {
    std::vector<int> races;
    for (int race = 1; race <= kRaceCount; ++race) {
      if (IsRacePresent(state_, race)) races.push_back(race);
    }
    return races;
  }

  const std::vector<int>& Completing(int sector) const {
    static const std::vector<int> kNone;
    const auto index = static_cast<std::size_t>(sector);
    return index < completing_.size() ? completing_[index] : kNone;
  }

  int CompletedSectors(int race) const {
    int completed = 0;
    for (const std::vector<int>& races : completing_) {
      completed += static_cast<int>(std::count(races.begin(), races.end(), race));
    }
    return completed;
  }

  // The races, then the unowned planets and the two kinds of filled sectors.
  double LegendBottom() const {
    return kMapTop + 30 + kLegendRowHeight * static_cast<double>(PresentRaces().size() + 1) + 70;
  }

  void AddLegend() {
    const std::string left = Number(kLegendLeft);
    const std::string textLeft = Number(kLegendLeft + 18);
    Add("<g font-size=\"15\"" + Attribute("fill", kTextColour) + ">");
    double y = kMapTop + 12;
    Add("<text" + Attribute("x", left) + Attribute("y", Number(y)) +
        " font-size=\"17\" font-weight=\"bold\"" + Attribute("fill", kTitleColour) +
        ">Razas</text>");
    y += 30;
    for (const int race : PresentRaces()) {
      Add("<circle" + Attribute("cx", Number(kLegendLeft + 6)) + Attribute("cy", Number(y - 5)) +
          " r=\"6\"" + Attribute("fill", RaceColour(race)) + "/>");
      Add("<text" + Attribute("x", textLeft) + Attribute("y", Number(y)) +
          Attribute("fill", kTitleColour) + ">" +
          ToXmlText(UnderscoresToSpaces(TrimSpaces(state_.raceNames[race]))) + "</text>");
      const int completed = CompletedSectors(race);
      Add("<text" + Attribute("x", textLeft) + Attribute("y", Number(y + 17)) +
          " font-size=\"13\">" + CountDigits(RaceTotal(state_, race)) + " planetas, " +
          NumberText(completed) + (completed == 1 ? " sector" : " sectores") + "</text>");
      y += kLegendRowHeight;
    }
    Add("<circle" + Attribute("cx", Number(kLegendLeft + 6)) + Attribute("cy", Number(y - 5)) +
        " r=\"4\"" + Attribute("fill", RaceColour(0)) + "/>");
    Add("<text" + Attribute("x", textLeft) + Attribute("y", Number(y)) + ">Sin dueño</text>");
    y += 30;
    Add("<rect" + Attribute("x", left) + Attribute("y", Number(y - 12)) +
        " width=\"12\" height=\"12\"" + Attribute("fill", kTextColour) +
        Attribute("fill-opacity", kCompletedOpacity) + Attribute("stroke", kOutline) + "/>");
    const int needed = state_.settings.planetsToComplete;
    Add("<text" + Attribute("x", textLeft) + Attribute("y", Number(y)) + ">Completado con " +
        NumberText(needed) + (needed == 1 ? " planeta" : " planetas") + "</text>");
    y += 24;
    Add("<pattern id=\"rayas-leyenda\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(45)\" width=\"6\" height=\"6\">");
    Add("<rect width=\"3\" height=\"6\"" + Attribute("fill", kTextColour) + "/>");
    Add("</pattern>");
    Add("<rect" + Attribute("x", left) + Attribute("y", Number(y - 12)) +
        " width=\"12\" height=\"12\" fill=\"url(#rayas-leyenda)\"" +
        Attribute("fill-opacity", kCompletedOpacity) + Attribute("stroke", kOutline) + "/>");
    Add("<text" + Attribute("x", textLeft) + Attribute("y", Number(y)) +
        ">Completado por varias razas</text>");
    Add("</g>");
  }

  const RunState& state_;
  const std::vector<DrawnRectangle> rectangles_;
  std::vector<std::vector<int>> completing_;  // by sector number, up to the counts table's end
  Extent extent_{};
  double mapWidth_ = 0;
  double mapHeight_ = 0;
  double unit_ = 1;
  std::vector<std::string> lines_;
};

}  // namespace

std::string_view RaceColour(int race) { return kRaceColours.at(static_cast<std::size_t>(race)); }

void ResolvePicturePath(RunState& state) {
  RunSettings& settings = state.settings;
  if (!settings.drawStarMap) return;
  settings.picturePath = ReportSiblingName(settings.reportPath, "SVG");
  state.outputFiles.push_back(settings.picturePath);
}

std::vector<std::string> BuildStarMapPicture(const RunState& state) {
  return PictureWriter(state).Lines();
}

void WriteStarMapPicture(RunState& state) {
  Console& console = state.console;
  console.SetForeground(kWhite);
  console.WriteLine(" Dibujando el mapa...");
  const std::vector<std::string> lines = BuildStarMapPicture(state);
  const std::unique_ptr<ReportFileWriter> picture =
      state.fileSystem.CreateReportFile(state.settings.picturePath);
  for (const std::string& line : lines) picture->WriteLine(line);
  picture->Commit();
}

}  // namespace quorbix

// What the star map shows of a census beside its planets: the rectangles it draws, the races
// present, which of them complete each sector and their short names. The drawing, its legend
// and its text alternative read the same facts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/run_values.h"

namespace quorbix {

// A set of races 1 to 11, one bit each.
using RaceSet = std::uint16_t;
inline bool Holds(RaceSet races, int race) { return (races >> race & 1) != 0; }
inline bool HoldsSeveral(RaceSet races) { return (races & (races - 1)) != 0; }

// A rectangle as drawn: only those that can hold planets, with finite bounds.
struct DrawnRectangle {
  int sector;
  double x1, y1, x2, y2;  // x1 <= x2, y2 <= y1
  double Area() const { return (x2 - x1) * (y1 - y2); }
};

struct StarMapFacts {
  std::vector<DrawnRectangle> rectangles;
  RaceSet present = 0;
  // By sector number, up to the counts table's end: the present races that complete it.
  std::array<RaceSet, PlanetCounts::size()> completing{};
  // By race: the sectors it completes; its name and short name (CP850), and both as XML text,
  // escaped once for the drawing, its legend and its text alternative.
  std::array<int, kRaceCount + 1> completedSectors{};
  std::array<std::string, kRaceCount + 1> names;
  std::array<std::string, kRaceCount + 1> shortNames;
  std::array<std::string, kRaceCount + 1> xmlNames;
  std::array<std::string, kRaceCount + 1> xmlShortNames;

  RaceSet Completing(int sector) const {
    const auto index = static_cast<std::size_t>(sector);
    return index < completing.size() ? completing[index] : RaceSet{0};
  }
};

StarMapFacts ReadStarMapFacts(const ReportInput& input);

}  // namespace quorbix

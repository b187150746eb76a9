// The rectangles of the sector table laid over a grid, built once per run, so that a planet's
// position is tested only against the rectangles that can contain it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "state/run_values.h"

namespace quorbix {

// Whether `row` contains (x, y), bounds included.
bool RectangleContains(const SectorRectangle& row, std::int16_t x, std::int16_t y);

class SectorIndex {
 public:
  // Takes the rectangles that can hold planets (CanHoldPlanets) and a whole position inside;
  // the others are never asked about.
  explicit SectorIndex(const SectorTable& sectors);

  // Appends to `sectors` the numbers of the sectors with a rectangle containing (x, y), bounds
  // included, in ascending order and each once.
  void SectorsAt(std::int16_t x, std::int16_t y, std::vector<int>& sectors) const;

 private:
  // The whole positions from low to high, both included.
  struct Span {
    int low;
    int high;
    bool Holds(int position) const { return low <= position && position <= high; }
  };
  // A rectangle as the whole positions it holds: for a planet's whole position the same answer
  // as its bounds give.
  struct Rectangle {
    int sector;
    Span x;
    Span y;
  };

  // The whole positions from `low` to `high` that a planet can have, if any.
  static std::optional<Span> SpanOf(float low, float high);
  // The cell, 0 to cells - 1, of a position within `extent`.
  static int CellOf(int position, const Span& extent, int cells);

  std::vector<Rectangle> rectangles_;  // ascending by sector number
  Span xExtent_{0, -1};                // the positions any rectangle can hold
  Span yExtent_{0, -1};
  int columns_ = 0;
  int rows_ = 0;
  // Cell c (row-major) lists the rectangles touching it, as indices into rectangles_, from
  // cellMembers_[cellStart_[c]] to before cellMembers_[cellStart_[c + 1]], ascending.
  std::vector<std::uint32_t> cellStart_;
  std::vector<std::uint16_t> cellMembers_;
};

}  // namespace quorbix

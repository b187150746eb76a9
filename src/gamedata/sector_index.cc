#include "gamedata/sector_index.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "state/sector_rectangle_rule.h"

namespace quorbix {

namespace {

constexpr int kLowestPosition = std::numeric_limits<std::int16_t>::min();
constexpr int kHighestPosition = std::numeric_limits<std::int16_t>::max();
// A full table of 256 rectangles gets at most 16 x 16 cells: about one rectangle per cell on a
// map cut into a grid of sectors, and at most 65536 cell entries when every rectangle covers the
// map.
constexpr int kMostCellsPerSide = 16;

// The cells along a side `width` positions long for `rectangles` rectangles `sizes` positions
// long along it in all: about one per rectangle along it, and none narrower than the rectangles
// are on average, so that the usual rectangle lies in one or two cells along it rather than in
// three.
int CellsPerSide(std::size_t rectangles, std::int64_t sizes, int width) {
  int cells = 1;
  while (cells < kMostCellsPerSide && static_cast<std::size_t>(cells) * cells < rectangles) ++cells;
  const std::int64_t bySize =
      static_cast<std::int64_t>(width) * static_cast<std::int64_t>(rectangles) / sizes;
  return std::min({cells, static_cast<int>(std::max<std::int64_t>(bySize, 1)), width});
}

}  // namespace

// y1 is the upper bound and y2 the lower. Every 16-bit value converts to float exactly, so the
// comparisons lose nothing.
bool RectangleContains(const SectorRectangle& row, std::int16_t x, std::int16_t y) {
  const float fx = x;
  const float fy = y;
  return row.x1 <= fx && fx <= row.x2 && row.y2 <= fy && fy <= row.y1;
}

std::optional<SectorIndex::Span> SectorIndex::SpanOf(float low, float high) {
  // Also false for a NaN bound, which no position satisfies.
  if (!(low <= high && low <= kHighestPosition && high >= kLowestPosition)) return std::nullopt;
  // A bound inside the positions' range rounds up (low) or down (high) to a whole position: its
  // whole part, taken towards zero, and one more or one less where that falls short of it.
  const auto whole = [](float bound) { return static_cast<int>(bound); };
  const int first = low <= kLowestPosition ? kLowestPosition
                                           : whole(low) + (static_cast<float>(whole(low)) < low);
  const int last = high >= kHighestPosition
                       ? kHighestPosition
                       : whole(high) - (static_cast<float>(whole(high)) > high);
  if (first > last) return std::nullopt;
  return Span{first, last};
}

// The position must lie in the extent, or the unsigned offset wraps. With extent 0 to 99 and 4
// cells, 25 falls in cell 1 and 99 in cell 3. The result never falls as the position rises, so the
// cells of a span's two ends enclose those of all positions between.
int SectorIndex::CellOf(int position, const Span& extent, int cells) {
  // Positions are 16-bit and cells at most kMostCellsPerSide: the product fits 32 bits, whose
  // division is the cheaper one.
  const auto offset = static_cast<std::uint32_t>(position - extent.low);
  const auto width = static_cast<std::uint32_t>(extent.high - extent.low + 1);
  return static_cast<int>(offset * static_cast<std::uint32_t>(cells) / width);
}

SectorIndex::SectorIndex(const SectorTable& sectors) {
  std::vector<Rectangle> placed;
  placed.reserve(sectors.rectangles.size());
  for (const SectorRectangle& row : sectors.rectangles) {
    if (!CanHoldPlanets(row, sectors.highestSector)) continue;
    const std::optional<Span> x = SpanOf(row.x1, row.x2);
    const std::optional<Span> y = SpanOf(row.y2, row.y1);
    if (!x || !y) continue;
    placed.push_back(Rectangle{static_cast<int>(row.sector), *x, *y});
  }
  if (placed.empty()) return;
  // Tables are usually written in sector order already.
  const auto bySector = [](const Rectangle& a, const Rectangle& b) { return a.sector < b.sector; };
  if (!std::is_sorted(placed.begin(), placed.end(), bySector))
    std::stable_sort(placed.begin(), placed.end(), bySector);

  xExtent_ = placed.front().x;
  yExtent_ = placed.front().y;
  std::int64_t widths = 0;
  std::int64_t heights = 0;
  for (const Rectangle& p : placed) {
    xExtent_ = Span{std::min(xExtent_.low, p.x.low), std::max(xExtent_.high, p.x.high)};
    yExtent_ = Span{std::min(yExtent_.low, p.y.low), std::max(yExtent_.high, p.y.high)};
    widths += p.x.high - p.x.low + 1;
    heights += p.y.high - p.y.low + 1;
  }
  columns_ = CellsPerSide(placed.size(), widths, xExtent_.high - xExtent_.low + 1);
  rows_ = CellsPerSide(placed.size(), heights, yExtent_.high - yExtent_.low + 1);

  // The cells each rectangle touches, taken once for the two passes over them: count, then fill.
  struct Cells {
    Span rows;
    Span columns;
  };
  std::vector<Cells> touched;
  touched.reserve(placed.size());
  for (const Rectangle& p : placed) {
    touched.push_back(
        Cells{Span{CellOf(p.y.low, yExtent_, rows_), CellOf(p.y.high, yExtent_, rows_)},
              Span{CellOf(p.x.low, xExtent_, columns_), CellOf(p.x.high, xExtent_, columns_)}});
  }
  const auto forEachCell = [&](const Cells& cells, auto&& visit) {
    for (int row = cells.rows.low; row <= cells.rows.high; ++row) {
      const std::size_t rowStart =
          static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
      for (int column = cells.columns.low; column <= cells.columns.high; ++column)
        visit(rowStart + static_cast<std::size_t>(column));
    }
  };
  cellStart_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_) + 1, 0);
  for (const Cells& cells : touched)
    forEachCell(cells, [&](std::size_t cell) { ++cellStart_[cell + 1]; });
  for (std::size_t cell = 1; cell < cellStart_.size(); ++cell)
    cellStart_[cell] += cellStart_[cell - 1];
  cellMembers_.resize(cellStart_.back());
  std::vector<std::uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t member = 0; member < placed.size(); ++member) {
    forEachCell(touched[member], [&](std::size_t cell) {
      cellMembers_[next[cell]++] = static_cast<std::uint16_t>(member);
    });
  }
  rectangles_ = std::move(placed);
}

void SectorIndex::SectorsAt(std::int16_t x, std::int16_t y, std::vector<int>& sectors) const {
  if (!xExtent_.Holds(x) || !yExtent_.Holds(y)) return;
  const std::size_t cell =
      static_cast<std::size_t>(CellOf(y, yExtent_, rows_)) * static_cast<std::size_t>(columns_) +
      static_cast<std::size_t>(CellOf(x, xExtent_, columns_));
  int last = 0;  // sector numbers start at 1
  for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
    const Rectangle& rectangle = rectangles_[cellMembers_[k]];
    if (rectangle.sector != last && rectangle.x.Holds(x) && rectangle.y.Holds(y)) {
      sectors.push_back(rectangle.sector);
      last = rectangle.sector;
    }
  }
}

}  // namespace quorbix

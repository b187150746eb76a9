// The sector index against the rule it stands for: a sector holds a position when some row
// bearing its number contains it, for the sector numbers 1 to the highest.
#include "gamedata/sector_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace quorbix {
namespace {

std::vector<int> ByTheRule(const SectorTable& table, std::int16_t x, std::int16_t y) {
  std::vector<int> sectors;
  for (int sector = 1; sector <= table.highestSector; ++sector) {
    for (const SectorRectangle& row : table.rectangles) {
      if (row.sector == static_cast<float>(sector) && RectangleContains(row, x, y)) {
        sectors.push_back(sector);
        break;
      }
    }
  }
  return sectors;
}

std::vector<int> FromIndex(const SectorTable& table, std::int16_t x, std::int16_t y) {
  std::vector<int> sectors;
  SectorIndex(table).SectorsAt(x, y, sectors);
  return sectors;
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(SectorIndex, BoundsThatAreNotWholeNumbersOrBeyondThePositions) {
  struct Case {
    SectorRectangle row;
    std::int16_t x;
    std::int16_t y;
  };
  const Case cases[] = {
      {{1, 4.5f, 10.5f, 5.5f, 9.5f}, 5, 10},      // fractional bounds around the point
      {{1, 5.0001f, 10, 6, 9}, 5, 10},            // just past the point
      {{1, 4, 10, 4.9999f, 9}, 5, 10},            // just short of it
      {{1, -5.5f, -4.5f, -4.5f, -5.5f}, -5, -5},  // negative fractions around the point
      {{1, -4.9999f, -4, -4, -6}, -5, -5},        // just past it, below zero
      {{1, -6, -4, -5.0001f, -6}, -5, -5},        // just short of it, below zero
      {{1, -5, -5, -5, -5}, -5, -5},              // a single whole position
      {{1, -kInfinity, kInfinity, kInfinity, -kInfinity}, -32768, 32767},
      {{1, -1e9f, 1e9f, 1e9f, -1e9f}, 32767, -32768},
      {{1, 40000, 10, 50000, 0}, 32767, 5},     // beyond the highest position
      {{1, -50000, 10, -40000, 0}, -32768, 5},  // below the lowest
      {{1, kNaN, 10, 20, 0}, 5, 5},             // a NaN bound contains nothing
      {{1, 0, kNaN, 20, 0}, 5, 5},
      {{1, 20, 10, 0, 0}, 5, 5},  // reversed in x
      {{1, 0, 0, 20, 10}, 5, 5},  // reversed in y
      {{1, 32767, -32768, 32767, -32768}, 32767, -32768},
  };
  for (const Case& c : cases) {
    SectorTable table;
    table.rectangles[0] = c.row;
    table.rectangles[1] = SectorRectangle{2, 100, 200, 200, 100};  // a second cell, far away
    table.rectangleCount = 2;
    table.highestSector = 2;
    EXPECT_EQ(FromIndex(table, c.x, c.y), ByTheRule(table, c.x, c.y))
        << c.row.x1 << " " << c.row.y1 << " " << c.row.x2 << " " << c.row.y2;
  }
}

TEST(SectorIndex, FullTablesOfRandomRectanglesAnswerAsTheRule) {
  std::mt19937 random(18);
  const auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int game = 0; game < 40; ++game) {
    SectorTable table;
    table.highestSector = static_cast<std::int16_t>(uniform(1, 255));
    const int rows = game == 0 ? 256 : uniform(1, 256);
    for (int i = 0; i < rows; ++i) {
      // Some rows cover the whole map, some carry numbers no sector has.
      const float x1 = static_cast<float>(uniform(-100, 3000)) + (uniform(0, 3) == 0 ? 0.5f : 0);
      const float y1 = static_cast<float>(uniform(-100, 3000));
      const float width = uniform(0, 9) == 0 ? 4000 : static_cast<float>(uniform(-20, 300));
      const float height = uniform(0, 9) == 0 ? 4000 : static_cast<float>(uniform(-20, 300));
      const float sector = uniform(0, 7) == 0 ? 2.5f : static_cast<float>(uniform(0, 300));
      table.rectangles[i] = SectorRectangle{sector, x1, y1, x1 + width, y1 - height};
    }
    table.rectangleCount = static_cast<std::int16_t>(rows);
    const SectorIndex index(table);
    for (int planet = 0; planet < 500; ++planet) {
      const auto x = static_cast<std::int16_t>(uniform(-200, 3400));
      const auto y = static_cast<std::int16_t>(uniform(-400, 3200));
      std::vector<int> found;
      index.SectorsAt(x, y, found);
      ASSERT_EQ(found, ByTheRule(table, x, y)) << "game " << game << " at " << x << ", " << y;
    }
  }
}

TEST(SectorIndex, AppendsToWhatIsAlreadyThere) {
  SectorTable table;
  table.rectangles[0] = SectorRectangle{3, 0, 10, 10, 0};
  table.rectangles[1] = SectorRectangle{1, 0, 10, 10, 0};
  table.rectangles[2] = SectorRectangle{3, 5, 10, 10, 0};
  table.highestSector = 3;
  std::vector<int> found{7};
  SectorIndex(table).SectorsAt(6, 6, found);
  EXPECT_EQ(found, (std::vector<int>{7, 1, 3}));
}

}  // namespace
}  // namespace quorbix

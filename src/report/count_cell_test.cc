#include "report/count_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorbix {
namespace {

struct CellCase {
  float count;
  int width;
  int mode;
  int planetsToComplete;
  std::string expected;
};

void ExpectCells(const std::vector<CellCase>& cases) {
  for (const CellCase& c : cases) {
    EXPECT_EQ(FormatCountCell(c.count, c.width, c.mode, c.planetsToComplete), c.expected)
        << "count " << c.count << ", width " << c.width << ", mode " << c.mode
        << ", planets to complete " << c.planetsToComplete;
  }
}

TEST(FormatCountCell, FiveCharacterFormsAndMarks) {
  ExpectCells({
      {7, 3, 1, 10, "   7 "},
      {12, 3, 1, 10, " <12>"},
      {123, 3, 1, 10, "<123>"},
      {10, 3, 1, 10, " <10>"},  // reaching the value is enough
      {9, 3, 1, 10, "   9 "},
      {7, 3, 1, 7, "  <7>"},
      {12, 3, 0, 10, "  12 "},  // totals are never marked
      {123, 3, 0, 1, " 123 "},
      {12, 3, 2, 1, "  12 "},  // any mode but 1 is a total cell
      {0, 3, 1, 0, "  <0>"},   // 0 or below marks every sector cell
      {0, 3, 1, -5, "  <0>"},
      {1234, 3, 1, 10, "1234"},  // four digits stand unmarked, in either mode
      {1234, 3, 0, 10, "1234"},
      {99999, 3, 1, 10, "99999"},
  });
}

TEST(FormatCountCell, CentresInColumnsOfWidthPlusTwo) {
  ExpectCells({
      {5, 4, 0, 1000, "   5  "},
      {5, 5, 0, 1000, "    5  "},
      {12, 6, 0, 1000, "   12   "},
      {12, 10, 1, 10, "    <12>    "},
      {12, 10, 0, 10, "     12     "},
      {1234, 4, 0, 10, "1234 "},  // a long number takes the form's place
      {1234, 5, 1, 10, " 1234 "},
      {123456, 10, 0, 10, "   123456    "},
      {3, 80, 1, 3, std::string(38, ' ') + "  <3>" + std::string(39, ' ')},
      {3, 100, 0, 3, std::string(48, ' ') + "   3 " + std::string(49, ' ')},
  });
  for (int width = 3; width <= 100; ++width) {
    EXPECT_EQ(FormatCountCell(17, width, 1, 10).size(), static_cast<std::size_t>(width + 2))
        << width;
  }
}

TEST(FormatCountCell, NarrowColumnsKeepTheNumberRightAligned) {
  ExpectCells({
      {7, 2, 1, 10, "   7"},
      {7, 2, 1, 5, " <7>"},
      {12, 2, 1, 10, "<12>"},
      {12, 2, 1, 13, "  12"},
      {12, 2, 1, 12, "<12>"},
      {123, 2, 1, 5, "<123>"},  // longer than the column: used whole
      {123, 2, 0, 5, " 123"},
      {7, 1, 1, 10, "  7"},
      {7, 1, 1, 1, "<7>"},
      {12, 1, 0, 1, " 12"},
      {12, 1, 1, 1, "<12>"},
      {7, 0, 0, 1, " 7"},
      {7, 0, 1, 1, "<7>"},
      {0, 0, 1, 1000, " 0"},
      {1234, 0, 1, 10, "1234"},
      {1234, 2, 1, 10, "1234"},  // four digits stay unmarked here too
  });
}

TEST(CountDigits, WholeNumbersOfAnySize) {
  EXPECT_EQ(CountDigits(0), "0");
  EXPECT_EQ(CountDigits(500), "500");
  EXPECT_EQ(CountDigits(127500), "127500");
  EXPECT_EQ(CountDigits(16777216), "16777216");
}

}  // namespace
}  // namespace quorbix

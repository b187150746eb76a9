/*
 * Compares count cells character by character with expected texts, so that a shifted blank or a
 * lost mark fails. Rows of cases go through one helper that formats and compares each. The cases
 * are grouped as the layout branches: three wide and just above, wider columns with blanks to
 * share out, and columns under three wide. The plain digits are tested apart.
 */
#include "report/count_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorbix {
namespace {

constexpr CountCellKind kSector = CountCellKind::kSector;
constexpr CountCellKind kTotal = CountCellKind::kTotal;

struct CellCase {
  float count;
  int width;
  CountCellKind kind;
  int planetsToComplete;
  std::string expected;
};

// The message repeats the row's inputs, since a failure here is reported at the same place for
// every row.
void ExpectCells(const std::vector<CellCase>& cases) {
  for (const CellCase& c : cases) {
    EXPECT_EQ(FormatCountCell(c.count, c.width, c.kind, c.planetsToComplete), c.expected)
        << "count " << c.count << ", width " << c.width
        << (c.kind == kSector ? ", sector" : ", total") << ", planets to complete "
        << c.planetsToComplete;
  }
}

// Digits end at the fourth character and the marks close around them: 12 starts at offset 2, so
// its "<" is at offset 1 and its ">" at 4.
TEST(FormatCountCell, FiveCharacterFormsAndMarks) {
  ExpectCells({
      {7, 3, kSector, 10, "   7 "},
      {12, 3, kSector, 10, " <12>"},
      {123, 3, kSector, 10, "<123>"},
      {10, 3, kSector, 10, " <10>"},  // reaching the value is enough
      {9, 3, kSector, 10, "   9 "},
      {7, 3, kSector, 7, "  <7>"},
      {12, 3, kTotal, 10, "  12 "},  // totals are never marked
      {123, 3, kTotal, 1, " 123 "},
      {0, 3, kSector, 0, "  <0>"},  // 0 or below marks every sector cell
      {0, 3, kSector, -5, "  <0>"},
      {999, 4, kSector, 10, "<999> "},
      {1000, 4, kSector, 10, "1000 "},
      {1234, 3, kSector, 10, "1234"},  // four digits stand unmarked, in either mode
      {1234, 3, kTotal, 10, "1234"},
      {99999, 3, kSector, 10, "99999"},
  });
}

// An odd spare blank goes after the number: at width 10 the spare is 7, with 3 before the form and
// 4 after it.
TEST(FormatCountCell, CentresInColumnsOfWidthPlusTwo) {
  ExpectCells({
      {5, 4, kTotal, 1000, "   5  "},
      {5, 5, kTotal, 1000, "    5  "},
      {12, 6, kTotal, 1000, "   12   "},
      {12, 10, kSector, 10, "    <12>    "},
      {12, 10, kTotal, 10, "     12     "},
      {1234, 4, kTotal, 10, "1234 "},  // a long number takes the form's place
      {1234, 5, kSector, 10, " 1234 "},
      {123456, 10, kTotal, 10, "   123456    "},
      {3, 80, kSector, 3, std::string(38, ' ') + "  <3>" + std::string(39, ' ')},
      {3, 100, kTotal, 3, std::string(48, ' ') + "   3 " + std::string(49, ' ')},
  });
  for (int width = 3; width <= 100; ++width) {
    EXPECT_EQ(FormatCountCell(17, width, kSector, 10).size(), static_cast<std::size_t>(width + 2))
        << width;
  }
}

// The cell is width + 2 or the marked text, whichever is longer: <123> needs 5 where width 2 gives
// 4.
TEST(FormatCountCell, NarrowColumnsKeepTheNumberRightAligned) {
  ExpectCells({
      {7, 2, kSector, 10, "   7"},
      {7, 2, kSector, 5, " <7>"},
      {12, 2, kSector, 10, "<12>"},
      {12, 2, kSector, 13, "  12"},
      {12, 2, kSector, 12, "<12>"},
      {123, 2, kSector, 5, "<123>"},  // longer than the column: used whole
      {123, 2, kTotal, 5, " 123"},
      {7, 1, kSector, 10, "  7"},
      {7, 1, kSector, 1, "<7>"},
      {12, 1, kTotal, 1, " 12"},
      {12, 1, kSector, 1, "<12>"},
      {7, 0, kTotal, 1, " 7"},
      {7, 0, kSector, 1, "<7>"},
      {0, 0, kSector, 1000, " 0"},
      {1234, 0, kSector, 10, "1234"},
      {1234, 2, kSector, 10, "1234"},  // four digits stay unmarked here too
  });
}

TEST(CountDigits, WholeNumbersOfAnySize) {
  for (const float count : {0, 7, 9, 10, 42, 99, 100, 500, 999, 1000, 1001}) {
    EXPECT_EQ(CountDigits(count), std::to_string(static_cast<int>(count)));
  }
  // Above a million the digits must still be written out, without an exponent; a float holds both
  // values exactly.
  EXPECT_EQ(CountDigits(127500), "127500");
  EXPECT_EQ(CountDigits(16777216), "16777216");
}

}  // namespace
}  // namespace quorbix

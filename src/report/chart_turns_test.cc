#include "report/chart_turns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quorbix {
namespace {

std::vector<std::int16_t> Turns(int first, int count) {
  std::vector<std::int16_t> turns;
  for (int k = 0; k < count; ++k) turns.push_back(static_cast<std::int16_t>(first + k));
  return turns;
}

TEST(ChartTurns, AShortHistoryIsDrawnWhole) {
  for (const auto& turns :
       {Turns(1, 0), Turns(40, 1), Turns(1, 60), std::vector<std::int16_t>{-3, 5, 900}})
    EXPECT_EQ(ChartTurns(turns), turns);
}

// A long history: as many turns as a chart draws, the first and the last ones among them, the
// rest spread evenly, in order.
TEST(ChartTurns, ALongHistoryKeepsItsWholeRangeAndItsLastTurns) {
  for (const int count : {61, 100, 1000, 9999}) {
    const std::vector<std::int16_t> all = Turns(1, count);
    const std::vector<std::int16_t> shown = ChartTurns(all);
    ASSERT_EQ(shown.size(), kMostChartTurns) << count;
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
    EXPECT_EQ(shown.front(), 1);
    EXPECT_TRUE(std::equal(all.end() - kLastChartTurns, all.end(), shown.end() - kLastChartTurns));
    // The gaps between the earlier turns differ by one at most.
    std::vector<int> gaps;
    for (std::size_t k = 1; k + kLastChartTurns < shown.size(); ++k)
      gaps.push_back(shown[k] - shown[k - 1]);
    const auto [low, high] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_LE(*high - *low, 1) << count;
  }
  EXPECT_EQ(ChartTurns(Turns(1, 10), 4, 2), (std::vector<std::int16_t>{1, 8, 9, 10}));
  EXPECT_EQ(ChartTurns(Turns(1, 10), 5, 2), (std::vector<std::int16_t>{1, 4, 8, 9, 10}));
}

}  // namespace
}  // namespace quorbix

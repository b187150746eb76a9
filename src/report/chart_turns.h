// Which turns the page's charts draw: every turn of a short history; of a long one, the first,
// turns spread evenly up to the last few, and the last few, so that a chart stays small at any
// history while its whole range can still be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorbix {

// The most turns a chart draws, and how many of the last ones it always draws.
inline constexpr std::size_t kMostChartTurns = 60;
inline constexpr std::size_t kLastChartTurns = 12;

// The turns of `turns` (ascending, each once) a chart draws, ascending: all of them when they
// are at most `most`; otherwise `most` of them, the first and the last `last` among them, the
// rest chosen evenly by position between.
std::vector<std::int16_t> ChartTurns(const std::vector<std::int16_t>& turns,
                                     std::size_t most = kMostChartTurns,
                                     std::size_t last = kLastChartTurns);

}  // namespace quorbix

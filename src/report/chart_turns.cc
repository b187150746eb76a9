#include "report/chart_turns.h"

#include <algorithm>

namespace quorbix {

std::vector<std::int16_t> ChartTurns(const std::vector<std::int16_t>& turns, std::size_t most,
                                     std::size_t last) {
  if (turns.size() <= most) return turns;
  last = std::min(last, most - 1);
  // The earlier turns, positions 0 to `window` - 1, spread over most - last picks from 0 on.
  const std::size_t window = turns.size() - last;
  const std::size_t picks = most - last;
  std::vector<std::int16_t> chosen;
  for (std::size_t k = 0; k < picks; ++k) {
    const std::size_t at = picks == 1 ? 0 : k * (window - 1) / (picks - 1);
    chosen.push_back(turns[at]);
  }
  chosen.insert(chosen.end(), turns.end() - static_cast<std::ptrdiff_t>(last), turns.end());
  return chosen;
}

}  // namespace quorbix

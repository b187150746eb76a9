// Which rectangles of the sector table take part in the census: the one rule that the census's
// grid and the star-map picture both follow.
#pragma once

#include <cmath>

#include "state/run_values.h"

namespace quorbix {

// A rectangle can hold planets when its sector number is a whole number from 1 to the highest
// sector number and its bounds are in order (x1 <= x2, y2 <= y1); a NaN anywhere fails.
inline bool CanHoldPlanets(const SectorRectangle& r, int highestSector) {
  const bool numbered = r.sector >= 1 && r.sector <= static_cast<float>(highestSector) &&
                        std::floor(r.sector) == r.sector;
  return numbered && r.x1 <= r.x2 && r.y2 <= r.y1;
}

}  // namespace quorbix

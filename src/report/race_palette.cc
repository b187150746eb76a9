#include "report/race_palette.h"

#include <array>
#include <cstddef>

#include "base/limits.h"

namespace quorbix {

namespace {

// Light colours from Paul Tol's and Okabe and Ito's palettes, chosen for the largest smallest
// difference (CIEDE2000) between any two of them and the unowned grey, for normal vision and
// each of the three dichromacies, solid and as completed sectors draw them over the ground
// (tools/check-palette.py); all stand out from the ground.
constexpr std::array<std::string_view, kRaceCount + 1> kRaceColours = {
    "#5F6673",  // no counted owner
    "#66CCEE",  // 1 cyan
    "#BBCC33",  // 2 pear
    "#FFAABB",  // 3 pink
    "#009988",  // 4 teal
    "#EEDD88",  // 5 light yellow
    "#CC79A7",  // 6 reddish purple
    "#AAAA00",  // 7 olive
    "#D55E00",  // 8 vermilion
    "#FFFFFF",  // 9 white
    "#EE8866",  // 10 orange
    "#44BB99",  // 11 mint
};

}  // namespace

std::string_view RaceColour(int race) { return kRaceColours.at(static_cast<std::size_t>(race)); }

}  // namespace quorbix

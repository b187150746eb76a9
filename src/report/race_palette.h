// The races' colours and the dark ground they were chosen for, shared by the star map, its
// legend on the standings page and the page's charts (tools/check-palette.py reads them here).
#pragma once

#include <string_view>

namespace quorbix {

// The dark ground, its outlines and its text, the same in the page's light and dark schemes.
inline constexpr std::string_view kMapBackground = "#0B1020";
inline constexpr std::string_view kMapOutline = "#7F8CA8";
inline constexpr std::string_view kMapText = "#C9CED8";
inline constexpr std::string_view kMapTitle = "#F2F2F2";

// A completed sector's fill: the race's colour at this opacity over the ground, so that its
// planets, outlined in the ground's colour, stay in sight on it.
inline constexpr std::string_view kCompletedOpacity = "0.6";

// The colour of race 1 to 11's planets, and of planets no counted race owns (race 0).
std::string_view RaceColour(int race);

}  // namespace quorbix

// The star-map picture: an SVG beside the report that draws the planets in their owners'
// colours, the sectors with their numbers, the completed sectors filled, a title and a legend.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "state/run_values.h"

namespace quorbix {

// The dark ground the race colours were chosen for, its outlines and its text: the picture's,
// and the standings page's charts.
inline constexpr std::string_view kMapBackground = "#0B1020";
inline constexpr std::string_view kMapOutline = "#7F8CA8";
inline constexpr std::string_view kMapText = "#C9CED8";

// The colour of race 1 to 11's planets, and of planets no counted race owns (race 0).
std::string_view RaceColour(int race);

// The drawing alone, the <svg> element with the title, the map and the legend, as UTF-8 lines:
// the picture's file and the standings page both show it.
void WriteStarMapDrawing(const ReportInput& input, ReportFileWriter& out);

// The lines of the picture, UTF-8 text.
std::vector<std::string> BuildStarMapPicture(const ReportInput& input);

// Writes the picture to `picture`.
void WriteStarMapPicture(const ReportInput& input, ReportFileWriter& picture);

}  // namespace quorbix

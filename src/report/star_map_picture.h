// The star-map picture: an SVG beside the report that draws the planets in their owners'
// colours, the sectors with their numbers, the completed sectors filled, a title and a legend.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/run_state.h"

namespace quorbix {

// The colour of race 1 to 11's planets, and of planets no counted race owns (race 0).
std::string_view RaceColour(int race);

// When the picture is asked for: its path, the report's with the extension SVG, entered among
// the run's output files. Call once the report's path is resolved.
void ResolvePicturePath(RunState& state);

// The drawing alone, the <svg> element with the title, the map and the legend, as UTF-8 lines:
// the picture's file and the standings page both show it.
void WriteStarMapDrawing(const RunState& state, ReportFileWriter& out);

// The lines of the picture, UTF-8 text.
std::vector<std::string> BuildStarMapPicture(const RunState& state);

// Writes the " Dibujando el mapa..." console line and the picture, which replaces any file of
// its name only once complete.
void WriteStarMapPicture(RunState& state);

}  // namespace quorbix

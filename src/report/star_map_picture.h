// The star-map picture: an SVG beside the report that draws the planets in their owners'
// colours and marker shapes, the sectors with their numbers, the completed sectors filled and
// named by their races' short names, a title and a legend.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "report/race_palette.h"
#include "report/star_map_facts.h"
#include "state/run_values.h"

namespace quorbix {

// How the drawing is framed: the picture's own, with the game's name, the turn and the legend,
// or the standings page's, the map alone (the page says the rest in its text), its text
// alternative the page's element `labelId`.
struct StarMapFrame {
  bool withTitleAndLegend = true;
  std::string labelId;
};

// The drawing alone, the <svg> element, as UTF-8 lines: the picture's file and the standings
// page both show it. The first form is the picture's frame.
void WriteStarMapDrawing(const ReportInput& input, ReportFileWriter& out);
void WriteStarMapDrawing(const ReportInput& input, const StarMapFacts& facts,
                         const StarMapFrame& frame, ReportFileWriter& out);

// The lines of the picture, UTF-8 text.
std::vector<std::string> BuildStarMapPicture(const ReportInput& input);

// Writes the picture to `picture`.
void WriteStarMapPicture(const ReportInput& input, ReportFileWriter& picture);

}  // namespace quorbix

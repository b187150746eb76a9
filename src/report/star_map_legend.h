// What the star map's marks mean, and what it says in words: the legend beside the picture's
// map, the standings page's legend in its text, and the map's text alternative.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "report/star_map_facts.h"
#include "report/svg_line_builder.h"
#include "state/run_values.h"

namespace quorbix {

// The height the picture's legend takes.
double SvgLegendHeight(const StarMapFacts& facts);
// Writes the picture's legend with its top left corner at (left, top): each present race's
// marker on a sector it would complete, with its short name, name and figures; the unowned
// planets; the sectors of several races.
void WriteSvgLegend(const ReportInput& input, const StarMapFacts& facts, double left, double top,
                    LineBuilder& line);

// Writes the page's legend of the map: a list of the same items in the page's text.
void WriteHtmlLegend(const ReportInput& input, const StarMapFacts& facts, ReportFileWriter& out);

// The map's text alternative, as page text: who completed which sectors.
std::string StarMapSummary(const ReportInput& input, const StarMapFacts& facts);

}  // namespace quorbix

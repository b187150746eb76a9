// The standings page's charts, with a history of two turns or more: for completed sectors and
// for planets in sectors, one small chart per race on a common scale, so that each race's
// course can be followed, and the same figures in a table.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file_system.h"
#include "report/page_figures.h"

namespace quorbix {

// The turns the charts and their tables draw, of those `turns` holds: every one. The one place
// that decides it, should a long history be thinned or windowed.
std::vector<std::int16_t> ChartTurns(const PastTurns& turns);

// The section of the charts; nothing with fewer than two turns.
void WriteChartsSection(const PageFigures& figures, ReportFileWriter& out);

}  // namespace quorbix

// The standings page's first section: the races ranked by completed sectors, then planets, with
// their changes since the previous turn and the races that sent no turn this time.
#pragma once

#include "platform/file_system.h"
#include "report/page_figures.h"
#include "state/run_values.h"

namespace quorbix {

void WriteStandingsSection(const ReportInput& input, const PageFigures& figures,
                           ReportFileWriter& out);

}  // namespace quorbix

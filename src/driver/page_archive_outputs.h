// The outputs of the archive of standings pages (report/turn_archive.h) in a run's plan: which
// files the archive adds once the census gave the turn, and the writing of the index and of the
// neighbouring turns' pages, which are read back from the folder and left alone, with a warning,
// when they are not this program's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "driver/output_plan.h"
#include "state/run_context.h"

namespace quorbix {

// Adds the archive's outputs to a plan with the standings page, once the census gave `turn`:
// this turn's page, the index and the neighbouring turns' pages, from the names of the
// archive's pages in the page's folder; the latest page stays in the plan only when no later
// turn is kept. A turn outside the archive's range leaves the plan as it is, with a line on
// `context.diagnostics`.
void PlanPageArchive(RunContext& context, OutputPlan& plan, std::int16_t turn);

// Writes the index to the file `open` gives, unless the file at `path` holds its lines already.
void WriteArchiveIndex(OutputSources& sources, const std::string& path,
                       const std::function<ReportFileWriter&()>& open);

// Gives the page of the kNeighbourPage `output` its links to the turns kept either side, writing
// it to the file `open` gives only when its links change; a page that is no regular file of the
// user's, too large, or without exactly one navigation line of this program's form is left as it
// is, with a line on `sources.context.diagnostics`.
void WriteNeighbourPage(const PlannedOutput& output, OutputSources& sources,
                        const std::function<ReportFileWriter&()>& open);

}  // namespace quorbix

// The text report and the census table it shares with the console.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"
#include "state/run_context.h"
#include "state/run_values.h"

namespace quorbix {

// Every line of a table row, rule, title and heading is this wide.
inline constexpr std::size_t kTableLineWidth = 77;

// The lines of the text report: the framed census table (title, heading, one line per sector
// from 1 to the highest, totals) and the comment lines, trimmed.
std::vector<std::string> BuildCensusTable(const ReportInput& input);
// The same lines, each handed to `emit` as it is made.
void EmitCensusTable(const ReportInput& input, const std::function<void(std::string_view)>& emit);

// Shows the census table on `console`, each line after one blank.
void ShowCensusTable(const ReportInput& input, Console& console);
// Writes the census table to `report` and, each line after one blank, to `console`.
void WriteTextReport(const ReportInput& input, ReportFileWriter& report, Console& console);

// A race's name as the heading of its column shows it: trimmed, each "_" shown as a blank.
std::string RaceHeading(const ReportInput& input, int race);

// The present races whose column loses some of its text to the closing "=" of the text report's
// lines: a character of its name in the heading, or of a count of up to three digits with its
// marks. In order.
std::vector<int> CutRaceColumns(const ReportInput& input);
// A warning for each of them, with the way out.
void WarnOfCutColumns(RunContext& context, const ReportInput& input);

// A race sent a planet file, so the reports give it a column.
bool IsRacePresent(const ReportInput& input, int race);
// Throws LimitExceeded when a race is present and the sector rows would go past the last row
// of the counts.
void RequireRowsWithinCounts(const ReportInput& input);
// The sum of a race's counts over the sectors 1 to the highest.
float RaceTotal(const ReportInput& input, int race);

}  // namespace quorbix

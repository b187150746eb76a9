// The text report and the census table it shares with the console.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "state/run_state.h"

namespace quorbix {

// Every line of a table row, rule, title and heading is this wide.
inline constexpr std::size_t kTableLineWidth = 77;

// The lines of the text report: the framed census table (title, heading, one line per sector
// from 1 to the highest, totals) and the comment lines, trimmed.
std::vector<std::string> BuildCensusTable(const RunState& state);
// The same lines, each handed to `emit` as it is made.
void EmitCensusTable(const RunState& state, const std::function<void(std::string_view)>& emit);

// Writes the census table to the report file and, each line after one blank, to the console.
void WriteTextReport(RunState& state);

// A race's name as the heading of its column shows it: trimmed, each "_" shown as a blank.
std::string RaceHeading(const RunState& state, int race);
// Writes a table line to the console after one blank, built in `buffer`, which is kept from line
// to line.
void WriteTableLine(Console& console, std::string& buffer, std::string_view line);

// A race sent a planet file, so the reports give it a column.
bool IsRacePresent(const RunState& state, int race);
// Throws LimitExceeded when a race is present and the sector rows would go past the last row
// of the counts.
void RequireRowsWithinCounts(const RunState& state);
// The sum of a race's counts over the sectors 1 to the highest.
float RaceTotal(const RunState& state, int race);

}  // namespace quorbix

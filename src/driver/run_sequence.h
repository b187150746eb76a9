// The run: help screen, banners, settings, the phases in their order, the exit status.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "driver/output_plan.h"
#include "platform/console.h"
#include "state/progress.h"
#include "state/run_context.h"
#include "state/run_values.h"

namespace quorbix {

// Told, once a run has put its outputs in place, what it wrote them from: for the tests and fuzz
// targets that judge the outputs.
using RunObserver = std::function<void(const OutputPlan& plan, const ReportInput& input)>;

// Runs the whole program for `commandTail` (CP850, as the platform handed it over) under the
// catch-all and returns the exit status.
int RunProgram(Console& console, RunContext& context, std::string_view commandTail,
               const RunObserver& observe = nullptr);

// The settings before the configuration file: the game directory and the default race names.
RunSettings DefaultSettings(const std::string& gameDirectory);

// Told the settings of the configuration file once its settings part is read.
using SettingsObserver = std::function<void(const RunSettings& settings)>;

// The configuration file of defaults.gameDirectory read over `defaults`, with the console's
// progress line of its sectors, as a run reads it; `settingsRead` is told its settings before
// that line.
Configuration ReadConfigurationShowingProgress(Console& console, RunContext& context,
                                               const RunSettings& defaults,
                                               const SettingsObserver& settingsRead = nullptr);

// The star map at `mapPath` and the census with its turn, with their console progress lines, as
// a run takes them.
StarMap ReadStarMapShowingProgress(Console& console, RunContext& context,
                                   const std::string& mapPath);
Census TakeCensusShowingProgress(Console& console, RunContext& context, const RunSettings& settings,
                                 const SectorTable& sectors, const StarMap& starMap);

// The star map's path: a bare name in the game directory, XYPLAN.DAT there by default. Error 4
// unless the map is found under exactly that name.
std::string ResolveMapPath(RunContext& context, const RunSettings& settings);
// The path the map test looks for, and so the one the map is read from: the map's path
// trimmed and upper-cased, whose file the host may tell from a folder of the name as written.
std::string TestedMapPath(const std::string& mapPath);

}  // namespace quorbix

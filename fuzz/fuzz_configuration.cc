// Arbitrary bytes as QUORBIX.INI: the reader ends with status 0, error 2, error 5 or error 99,
// keeps its tables within their bounds, and stores nothing when a section is missing.
#include "base/text_helpers.h"
#include "driver/run_sequence.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "state/error_blocks.h"
#include "testing/recording_console.h"

namespace quorbix::fuzz {

namespace {

// A text setting from the file runs to the end of its 80-character field.
void RequireSettingLength(const std::string& value, std::size_t length, const char* name) {
  // Empty passes because a setting that was not stored, for instance after a failed read, keeps
  // its empty default.
  Require(value.empty() || value.size() == length,
          std::string(name) + " has a length of " + std::to_string(value.size()));
}

}  // namespace

// The input becomes the only file in memory and is read once. The resulting status then picks the
// checks: table bounds apply to every status, untouched defaults to error 2, and field lengths to
// the rest.
void CheckConfiguration(std::string_view input) {
  RecordingConsole console;
  MemoryFileSystem fs;
  fs.AddFile(std::string(kGameDirectory) + "QUORBIX.INI", std::string(input));
  RunContext context(fs);
  RunSettings defaults;
  // This has to be the directory the file was added under above.
  defaults.gameDirectory = std::string(kGameDirectory);
  // The placeholders "R1", "R2" and so on let the checks below tell a name that was not read from
  // one taken from the file.
  for (int race = 1; race <= kRaceCount; ++race)
    defaults.raceNames[race] = "R" + std::to_string(race);
  // What a run goes on with: the configuration read, or the defaults when reading failed.
  Configuration state{defaults, {}, {}};
  const int status = RunWithCatchAll(console, context, [&] {
    // If the read throws, this assignment does not happen and `state` still holds the defaults.
    state = ReadConfigurationShowingProgress(console, context, defaults);
  });
  RequireNamedCause(context, status);

  Require(status == 0 || status == ExitStatus(ErrorCode::kMissingSection) ||
              status == ExitStatus(ErrorCode::kIncompleteRectangleLine) ||
              status == ExitStatus(ErrorCode::kUnexpected),
          "status " + std::to_string(status));
  const SectorTable& sectors = state.sectors;
  // Both ends are valid: 0 for no rectangles and 256 for a full table.
  Require(sectors.rectangleCount >= 0 && sectors.rectangleCount <= 256,
          "rectangleCount out of range");
  Require(sectors.highestSector >= 0, "negative highestSector");
  Require(state.comments.commentCount >= 0 && state.comments.commentCount <= 50,
          "commentCount out of range");
  // This walks all entries, not just the first commentCount, so an unfilled one must pass as
  // empty.
  for (const auto& line : state.comments.lines) {
    Require(line.empty() || line.size() == kFieldWidth, "comment line not 80 characters");
  }

  const RunSettings& settings = state.settings;
  if (status == ExitStatus(ErrorCode::kMissingSection)) {
    Require(settings.gameName.empty() && settings.reportPath.empty() && settings.mapPath.empty() &&
                settings.planetsToComplete == 0 && settings.reportFormat == ReportFormat::kText,
            "error 2 after a setting was stored");
    Require(sectors.rectangleCount == 0 && state.comments.commentCount == 0,
            "error 2 after a table was filled");
    for (int race = 1; race <= kRaceCount; ++race) {
      Require(state.settings.raceNames[race] == "R" + std::to_string(race),
              "error 2 after a race name was stored");
    }
    return;
  }
  // Each length is 80 less the characters before the value: 80 - 69 = 11 here, 7 for reportPath
  // and 5 for mapPath.
  RequireSettingLength(settings.gameName, 69, "gameName");
  RequireSettingLength(settings.reportPath, 73, "reportPath");
  RequireSettingLength(settings.mapPath, 75, "mapPath");
  for (int race = 1; race <= kRaceCount; ++race) {
    const std::string& name = state.settings.raceNames[race];
    // A remaining placeholder has two or three characters and would fail the length check.
    if (name == "R" + std::to_string(race)) continue;
    // A two-digit race number takes one more character of the field, leaving 80 - 7 = 73 instead
    // of 80 - 6 = 74.
    RequireSettingLength(name, race <= 9 ? 74 : 73, "a race name");
  }
  if (status == 0) {
    // Only a successful read must have shown this line, and it may stand anywhere in the console
    // text.
    Require(console.Text().find(" Leyendo sectores...Ok ...") != std::string::npos,
            "no sectors line");
  }
}

}  // namespace quorbix::fuzz

QUORBIX_FUZZ_TARGET(quorbix::fuzz::CheckConfiguration)

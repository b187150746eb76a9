// The run's shared tables and settings, held in one RunState that the run creates at its start
// and hands to every phase. Every table has the fixed bounds of the game's data model
// (base/limits.h), which the readers of the input check.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/fixed_table.h"
#include "base/limits.h"
#include "platform/console.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"

namespace quorbix {

// The cause of an error 99: an input past a limit of the data model, a file that could not be
// read or written, or anything else, which is a fault of the program.
enum class UnexpectedFailure { kNone, kLimit, kInputOutput, kOther };

// The kind of report a run writes.
enum class ReportFormat { kText, kHtml };

// The settings of a run: from the configuration file, then the options, then resolved.
struct RunSettings {
  std::string gameDirectory;  // ends in a backslash once set
  std::string gameName;       // may stay empty
  std::string reportPath;
  std::string mapPath;
  std::int16_t planetsToComplete = 0;  // 0 means not given and becomes 1000
  ReportFormat reportFormat = ReportFormat::kText;
  // Planets and turn from the result files PLAYERn.RST instead of PDATAn.DAT and GENn.DAT.
  bool readResultFiles = false;
  bool writeCensusCsv = false;      // the census also as CSV, beside the report
  std::string censusCsvPath;        // resolved from the report path
  std::string historyPath;          // the history of the census over the turns; empty for none
  bool drawStarMap = false;         // the star-map picture beside the report
  std::string picturePath;          // resolved once the report's path is
  bool writeStandingsPage = false;  // the standings page beside the report
  std::string standingsPagePath;    // resolved once the report's path is
};

// Short race names, indexed 0 to 11; 1 to 11 are used.
using RaceNames = FixedTable<std::string, kRaceCount + 1>;

struct ArgumentRecord {
  std::string key;    // 80 characters
  std::string value;  // 80 characters
  std::string text;   // the argument as typed, without blanks: for diagnostics
};

// Command-line arguments from index 1; index 0 is never used.
struct ArgumentTable {
  FixedTable<ArgumentRecord, kMaxArguments + 1> records;
  std::int16_t argumentCount = 0;
};

// One rectangle of a sector: x1 <= x <= x2 and y2 <= y <= y1, bounds included.
struct SectorRectangle {
  float sector = 0;
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
};

struct SectorTable {
  FixedTable<SectorRectangle, kMaxRectangles> rectangles;
  std::int16_t rectangleCount = 0;
  std::int16_t highestSector = 0;
};

// Comment lines of the configuration file, 80-character fields filled from index 1.
struct CommentLines {
  FixedTable<std::string, kMaxCommentLines + 1> lines;
  std::int16_t commentCount = 0;
};

struct StarMapEntry {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t third = 0;  // read with the record, used by nothing
};

// Planet positions indexed by planet number 0 to 500; entry 0 stays zero.
using StarMap = FixedTable<StarMapEntry, kMaxPlanetId + 1>;

// Owned planets by sector number 0 to 255 and race number 0 to 11; row and column 0 unused.
using PlanetCounts = FixedTable<FixedTable<float, kRaceCount + 1>, kMaxCountedSector + 1>;

inline constexpr int kHighestPlanetId = 500;

// The race that owns each planet by its own planet file, indexed by planet id 0 to 500; 0 when
// no counted record claims the planet.
using PlanetOwners = FixedTable<std::int8_t, kHighestPlanetId + 1>;

// True for a race whose planet file does not exist.
using MissingRaces = FixedTable<bool, kRaceCount + 1>;

struct RunState {
  RunState(Console& console, FileSystem& fileSystem, std::string commandTail,
           Diagnostics& diagnostics = NoDiagnostics::Instance())
      : console(console),
        fileSystem(fileSystem),
        diagnostics(diagnostics),
        commandTail(std::move(commandTail)) {}

  Console& console;
  FileSystem& fileSystem;
  Diagnostics& diagnostics;
  // The command tail as the platform handed it over, CP850.
  std::string commandTail;

  RunSettings settings;
  RaceNames raceNames;
  ArgumentTable arguments;
  SectorTable sectors;
  CommentLines comments;
  StarMap starMap;
  PlanetCounts planetCounts;
  PlanetOwners planetOwners;
  MissingRaces missingRaces;
  std::int16_t turnNumber = 0;

  // The files the run reads and the files it writes, as resolved DOS paths: a file written may
  // be none of those read, nor another file written.
  std::vector<std::string> inputFiles;
  std::vector<std::string> outputFiles;
  // While set, an output written in full waits here instead of being put in place, so that a
  // run with several outputs puts them in place together once all are written: a failure on
  // any of them leaves every file as it was.
  std::vector<std::unique_ptr<ReportFileWriter>>* heldOutputs = nullptr;

  // What ended the run as error 99, for the tests and fuzz targets that judge it.
  UnexpectedFailure unexpectedFailure = UnexpectedFailure::kNone;
};

// Puts an output written in full in place, or holds it back while state.heldOutputs is set.
inline void CommitOutput(RunState& state, std::unique_ptr<ReportFileWriter> output) {
  if (state.heldOutputs != nullptr) {
    output->Finish();
    state.heldOutputs->push_back(std::move(output));
  } else {
    output->Commit();
  }
}

}  // namespace quorbix

// The values the phases hand each other: the settings, the configuration's tables, the star
// map and the census. Each phase returns the values it makes and takes those it reads as const
// references. Every table has the fixed bounds of the game's data model (base/limits.h), which
// the readers of the input check.
#pragma once

#include <cstdint>
#include <string>

#include "base/fixed_table.h"
#include "base/limits.h"

namespace quorbix {

// The kind of report a run writes.
enum class ReportFormat { kText, kHtml };

// Short race names, indexed 0 to 11; 1 to 11 are used.
using RaceNames = FixedTable<std::string, kRaceCount + 1>;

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
  std::string historyPath;          // the history of the census over the turns; empty for none
  bool drawStarMap = false;         // the star-map picture beside the report
  bool writeStandingsPage = false;  // the standings page beside the report
  RaceNames raceNames;              // the defaults until the configuration names a race
  bool strict = false;              // any warning ends the run as an error, before it writes
  std::string language;             // the texts' language as IDIOMA= gives it; empty for none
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

// The race that owns each planet by its own planet file, indexed by planet id 0 to 500; 0 when
// no counted record claims the planet.
using PlanetOwners = FixedTable<std::int8_t, kMaxPlanetId + 1>;

// True for a race whose planet file does not exist.
using MissingRaces = FixedTable<bool, kRaceCount + 1>;

// What the configuration file gives: its settings (before the options), sectors and comments.
struct Configuration {
  RunSettings settings;
  SectorTable sectors;
  CommentLines comments;
};

// What the census gives: the counts, each planet's owner, the races present, the turn.
struct Census {
  PlanetCounts counts;
  PlanetOwners owners;
  MissingRaces missingRaces;
  std::int16_t turn = 0;
};

// Everything an output of the run reads.
struct ReportInput {
  const RunSettings& settings;
  const SectorTable& sectors;
  const CommentLines& comments;
  const StarMap& starMap;
  const Census& census;
};

}  // namespace quorbix

// Builders for the binary game files the census tests feed to a MemoryFileSystem, and a game
// with its run state, console and file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text_helpers.h"
#include "driver/run_sequence.h"
#include "gamedata/turn_number.h"
#include "testing/run_data.h"

namespace quorbix::testing {

inline constexpr const char* kGameDirectory = "C:\\JUEGO\\";

// A 16-bit word, low byte first; negative values as their two's complement.
inline std::string Word(int value) {
  const auto bits = static_cast<std::uint16_t>(value);
  return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

struct PlanetRecord {
  int owner;
  int planetId;
};

// A planet file: the record count, one 85-byte record per entry (owner, planet id, then 81
// bytes of filler that is no valid owner or id), then `trailer`.
inline std::string PlanetFile(const std::vector<PlanetRecord>& records,
                              const std::string& trailer = std::string(10, '\0')) {
  std::string file = Word(static_cast<int>(records.size()));
  for (const PlanetRecord& record : records) {
    file += Word(record.owner) + Word(record.planetId) + std::string(81, '\x7F');
  }
  return file + trailer;
}

// A result file: the eight section positions, then an empty ship and target section, the
// planet section `planets` (a planet file's count word and records), and the 144-byte turn data
// holding `player` and `turn`; the sections it does not fill are empty.
inline std::string ResultFile(int player, int turn, const std::string& planets) {
  std::string turnData(144, '\0');
  turnData.replace(106, 2, Word(player));
  turnData.replace(140, 2, Word(turn));
  const std::string empty = Word(0);
  const std::string sections[] = {empty, empty, planets, empty, empty, empty, turnData, empty};
  std::string header;
  std::string body;
  for (const std::string& section : sections) {
    const auto position = static_cast<std::uint32_t>(32 + body.size() + 1);
    header += Word(static_cast<int>(position & 0xFFFF)) + Word(static_cast<int>(position >> 16));
    body += section;
  }
  return header + body;
}

inline std::string ResultFilePath(int race) {
  return std::string(kGameDirectory) + "PLAYER" + NumberText(race) + ".RST";
}

inline std::string PlanetFilePath(int race) {
  return std::string(kGameDirectory) + "PDATA" + NumberText(race) + ".DAT";
}

inline std::string TurnFilePath(int race) {
  return std::string(kGameDirectory) + "GEN" + NumberText(race) + ".DAT";
}

struct Game : RunData {
  Game() {
    settings.gameDirectory = kGameDirectory;
    settings.mapPath = std::string(kGameDirectory) + "XYPLAN.DAT";
  }

  // Appends a rectangle row and raises highestSector as the configuration reader does.
  void AddRectangle(float sector, float x1, float y1, float x2, float y2) {
    sectors.rectangles[sectors.rectangleCount++] = SectorRectangle{sector, x1, y1, x2, y2};
    if (sectors.highestSector < sector) {
      sectors.highestSector = RoundToInt16(sector);
    }
  }

  void PlacePlanet(int planetId, int x, int y) {
    starMap[planetId] = StarMapEntry{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0};
  }

  float Count(int sector, int race) const { return census.counts[sector][race]; }

  // The phases on the game as it stands, with their console lines, as a run takes them: the
  // census with its turn.
  void TakeCensus() {
    census = TakeCensusShowingProgress(console, context, settings, sectors, starMap);
  }
  // The turn alone, from the turn file of the first race present by census.missingRaces.
  void ReadTurn() {
    census.turn = ReadTurnNumber(context, settings.gameDirectory, census.missingRaces);
  }
  void ReadMap() { starMap = ReadStarMapShowingProgress(console, context, settings.mapPath); }
  // The same under the catch-all; their exit status.
  int CatchCensus() {
    return services.Catch([&] { TakeCensus(); });
  }

  TestServices services;
  MemoryFileSystem& fs = services.fs;
  RecordingConsole& console = services.console;
  RecordingDiagnostics& diagnostics = services.diagnostics;
  RunContext& context = services.context;
};

}  // namespace quorbix::testing

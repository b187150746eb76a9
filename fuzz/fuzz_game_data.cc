// A sector table, a star map and planet and turn files or result files from one input, read by
// ReadStarMap, CountPlanets and ReadTurnNumber. The run ends with status 0, error 7 or error 99,
// exactly when and as a plain reading of the files says: the counts, the missing races and the
// turn number.
//
// Parts: the sector table (10 bytes a rectangle: sector, x1, y1, x2, y2 as signed
// little-endian words, at most 256), the star map, then planet, turn and result files
// (fuzz_support.h); with a result file among them the run reads result files.
#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "gamedata/planet_census.h"
#include "gamedata/star_map.h"
#include "gamedata/turn_number.h"
#include "state/error_blocks.h"
#include "testing/recording_console.h"
#include "testing/run_data.h"

namespace quorbix::fuzz {

namespace {

constexpr std::size_t kMaxParts = 2 + 32;

void FillSectorTable(SectorTable& sectors, std::string_view bytes) {
  for (std::size_t at = 0; at + 10 <= bytes.size() && sectors.rectangleCount < 256; at += 10) {
    SectorRectangle row;
    row.sector = WordAt(bytes, at);
    row.x1 = WordAt(bytes, at + 2);
    row.y1 = WordAt(bytes, at + 4);
    row.x2 = WordAt(bytes, at + 6);
    row.y2 = WordAt(bytes, at + 8);
    sectors.rectangles[sectors.rectangleCount++] = row;
    sectors.highestSector =
        std::max<std::int16_t>(sectors.highestSector, static_cast<std::int16_t>(row.sector));
  }
}

// What a run should give, worked out directly from the files.
struct Expected {
  int status = 0;
  std::array<std::array<int, 12>, 256> counts{};
  std::array<int, 12> missing{};
  // Unknown when no race is present: whether such a run reads a turn file is left open.
  std::optional<std::int16_t> turnNumber;
};

std::int32_t Int32At(std::string_view bytes, std::size_t offset) {
  return static_cast<std::int32_t>(
      static_cast<std::uint16_t>(WordAt(bytes, offset)) |
      static_cast<std::uint32_t>(static_cast<std::uint16_t>(WordAt(bytes, offset + 2))) << 16);
}

// A result file's planet section and turn, when it passes every check of a whole file of
// that player's.
struct ResultFileFacts {
  std::size_t planetOffset;
  std::size_t planetCount;
  std::int16_t turn;
};

std::optional<ResultFileFacts> ReadResultFacts(std::string_view file, int race) {
  const auto size = static_cast<std::int64_t>(file.size());
  if (size < 32) return std::nullopt;
  const std::int64_t planets = Int32At(file, 8);
  const std::int64_t turnData = Int32At(file, 24);
  if (turnData < 1 || turnData - 1 + 144 > size) return std::nullopt;
  if (WordAt(file, static_cast<std::size_t>(turnData - 1 + 106)) != race) return std::nullopt;
  if (planets < 1 || planets - 1 + 2 > size) return std::nullopt;
  const int count = WordAt(file, static_cast<std::size_t>(planets - 1));
  if (count < 0 || count > 500 || planets - 1 + 2 + 85 * count > size) return std::nullopt;
  return ResultFileFacts{static_cast<std::size_t>(planets - 1), static_cast<std::size_t>(count),
                         WordAt(file, static_cast<std::size_t>(turnData - 1 + 140))};
}

Expected WorkOut(MemoryFileSystem& fs, const SectorTable& sectors, std::string_view map,
                 bool resultFiles) {
  Expected expected;
  std::optional<std::int16_t> firstResultTurn;
  for (int race = 1; race <= kRaceCount; ++race) {
    const std::string path =
        std::string(kGameDirectory) + (resultFiles ? "PLAYER" + std::to_string(race) + ".RST"
                                                   : "PDATA" + std::to_string(race) + ".DAT");
    if (!fs.FindOrdinaryFile(path)) {
      expected.missing[race] = 1;
      continue;
    }
    if (fs.unreadablePaths.count(MemoryFileSystem::Key(path)) != 0) {
      expected.status = ExitStatus(ErrorCode::kUnexpected);
      return expected;
    }
    const std::string& planets = fs.Contents(path);
    // A planet file's blocks run from its start to its end; a result file's from its planet
    // section's count word, as many as the count says.
    std::size_t first = 0;
    std::size_t end = planets.size();
    if (resultFiles) {
      const std::optional<ResultFileFacts> facts = ReadResultFacts(planets, race);
      if (!facts) {
        expected.status = ExitStatus(ErrorCode::kDamagedResultFile);
        return expected;
      }
      first = facts->planetOffset;
      end = first + 85 * facts->planetCount;
      if (!firstResultTurn) firstResultTurn = facts->turn;
    }
    for (std::size_t block = first; block + 85 <= end; block += 85) {
      const int owner = WordAt(planets, block + 2);
      const int id = WordAt(planets, block + 4);
      if (id < 0 || id > 500) {
        expected.status = ExitStatus(ErrorCode::kUnexpected);
        return expected;
      }
      if (owner != race) continue;
      const float x = id == 0 ? 0 : WordAt(map, 6 * (id - 1));
      const float y = id == 0 ? 0 : WordAt(map, 6 * (id - 1) + 2);
      std::set<int> inside;
      for (int row = 0; row < sectors.rectangleCount; ++row) {
        const SectorRectangle& r = sectors.rectangles[row];
        if (r.sector < 1 || r.sector > sectors.highestSector) continue;
        if (r.x1 <= x && x <= r.x2 && r.y2 <= y && y <= r.y1)
          inside.insert(static_cast<int>(r.sector));
      }
      for (int sector : inside) {
        if (sector > 255) {
          expected.status = ExitStatus(ErrorCode::kUnexpected);
          return expected;
        }
        ++expected.counts[sector][race];
      }
    }
  }
  if (resultFiles) {
    expected.turnNumber = firstResultTurn.value_or(0);
    return expected;
  }
  // The turn file of the first race present; a missing one reads as holding no bytes.
  const auto first = std::find(expected.missing.begin() + 1, expected.missing.end(), 0);
  if (first == expected.missing.end()) return expected;
  const std::string turnPath = std::string(kGameDirectory) + "GEN" +
                               std::to_string(first - expected.missing.begin()) + ".DAT";
  if (!fs.FindOrdinaryFile(turnPath)) {
    expected.turnNumber = 0;
  } else if (fs.unreadablePaths.count(MemoryFileSystem::Key(turnPath)) != 0) {
    expected.status = ExitStatus(ErrorCode::kUnexpected);
  } else {
    expected.turnNumber = WordAt(fs.Contents(turnPath), 153);
  }
  return expected;
}

}  // namespace

void CheckGameData(std::string_view input) {
  const std::vector<std::string> parts = SplitParts(input, kMaxParts);
  RecordingConsole console;
  MemoryFileSystem fs;
  const std::string mapPath = std::string(kGameDirectory) + "XYPLAN.DAT";
  const std::string map = parts.size() > 1 ? parts[1] : std::string();
  fs.AddFile(mapPath, map);
  AddRaceFiles(fs, parts, 2);
  // Result files are read when the input holds one, planet and turn files otherwise.
  const bool resultFiles =
      std::any_of(parts.begin() + std::min<std::ptrdiff_t>(2, std::ssize(parts)), parts.end(),
                  IsResultFilePart);
  RunContext context(fs);
  testing::RunData state;
  state.settings.readResultFiles = resultFiles;
  state.settings.gameDirectory = std::string(kGameDirectory);
  state.settings.mapPath = mapPath;
  state.settings.planetsToComplete = 1000;
  FillSectorTable(state.sectors, parts[0]);
  const auto before = Snapshot(fs);

  const int status = RunWithCatchAll(console, context, [&] {
    state.starMap = ReadStarMap(context, state.settings.mapPath);
    state.census =
        CountPlanets(context, NoProgress::Instance(), state.settings, state.sectors, state.starMap);
    if (!resultFiles)
      state.census.turn =
          ReadTurnNumber(context, state.settings.gameDirectory, state.census.missingRaces);
  });
  RequireNamedCause(context, status);

  Require(Snapshot(fs) == before, "a game file changed");
  const Expected expected = WorkOut(fs, state.sectors, map, resultFiles);
  // With no race present a turn file may be read all the same, and fail.
  const bool turnFileFailed =
      status == ExitStatus(ErrorCode::kUnexpected) && !expected.turnNumber && expected.status == 0;
  Require(status == expected.status || turnFileFailed,
          "status " + std::to_string(status) + ", expected " + std::to_string(expected.status));
  if (status != 0) return;
  for (int race = 1; race <= kRaceCount; ++race) {
    Require(state.census.missingRaces[race] == (expected.missing[race] == 1),
            "missing race " + std::to_string(race));
    for (int sector = 1; sector <= 255; ++sector) {
      Require(
          state.census.counts[sector][race] == static_cast<float>(expected.counts[sector][race]),
          "count of sector " + std::to_string(sector) + ", race " + std::to_string(race));
    }
  }
  for (int planet = 1; planet <= 500; ++planet) {
    Require(state.starMap[planet].x == WordAt(map, 6 * (planet - 1)) &&
                state.starMap[planet].y == WordAt(map, 6 * (planet - 1) + 2),
            "star map entry " + std::to_string(planet));
  }
  if (expected.turnNumber) {
    Require(state.census.turn == *expected.turnNumber,
            "turn number " + std::to_string(state.census.turn) + ", expected " +
                std::to_string(*expected.turnNumber));
  }
}

}  // namespace quorbix::fuzz

QUORBIX_FUZZ_TARGET(quorbix::fuzz::CheckGameData)

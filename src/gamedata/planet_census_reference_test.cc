// The census against the plain reading of its rule, on random games: for every owned planet,
// every sector number from 1 to the highest is asked whether it holds the planet.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "gamedata/little_endian.h"
#include "gamedata/planet_census.h"
#include "testing/game_files.h"

namespace quorbix {
namespace {

using testing::Game;
using testing::PlanetFile;
using testing::PlanetFilePath;
using testing::PlanetRecord;

struct Outcome {
  bool failed = false;
  PlanetCounts counts;
  MissingRaces missing;
};

Outcome Failed() {
  Outcome outcome;
  outcome.failed = true;
  return outcome;
}

// Reads each planet file twice, first counting its blocks, then counting its planets sector by
// sector; an id outside the star map, or a planet counted in a sector past the counts' last
// row, fails the run.
Outcome ReferenceCensus(const Game& game) {
  Outcome outcome;
  for (int race = 1; race <= 11; ++race) {
    const std::string path = PlanetFilePath(race);
    if (!game.fs.HasFile(path)) {
      outcome.missing[race] = true;
      continue;
    }
    const std::string& file = game.fs.Contents(path);
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    std::size_t blocks = 0;
    while (85 * (blocks + 1) <= file.size()) ++blocks;
    for (std::size_t k = 1; k <= blocks; ++k) {
      const std::size_t block = 85 * (k - 1);
      const int owner = ReadInt16LE(bytes, block + 2);
      const int id = ReadInt16LE(bytes, block + 4);
      if (id < 0 || id > 500) return Failed();
      const StarMapEntry position = game.starMap[id];
      if (owner != race) continue;
      for (int sector = 1; sector <= game.sectors.highestSector; ++sector) {
        if (!PlanetInSector(game.sectors, sector, position.x, position.y)) continue;
        if (sector > 255) return Failed();
        outcome.counts[sector][race] += 1;
      }
    }
  }
  return outcome;
}

class RandomGame {
 public:
  explicit RandomGame(std::uint32_t seed) : random_(seed) {}

  void Fill(Game& game) {
    // A few games reach sector numbers above 255, far from the other rectangles, where only
    // some games place planets.
    const bool highSectors = Chance(0.1);
    const int rectangles = Uniform(0, 30);
    for (int i = 0; i < rectangles; ++i) {
      const float x1 = static_cast<float>(Uniform(-10, 100));
      const float y1 = static_cast<float>(Uniform(-10, 100));
      // Mostly proper rectangles, some reversed in x or in y.
      const float x2 = x1 + static_cast<float>(Uniform(-10, 60));
      const float y2 = y1 - static_cast<float>(Uniform(-10, 60));
      game.AddRectangle(SectorNumber(), x1, y1, x2, y2);
    }
    if (highSectors) {
      game.AddRectangle(static_cast<float>(Uniform(256, 300)), 5000, 5100, 5100, 5000);
      game.AddRectangle(static_cast<float>(Uniform(1, 12)), 5050, 5100, 5100, 5000);
    }
    // Now and then a highest sector number below some rows' numbers: those rows match nothing.
    if (Chance(0.15)) game.sectors.highestSector = static_cast<std::int16_t>(Uniform(0, 8));
    for (int id = 1; id <= 500; ++id) {
      if (highSectors && Chance(0.002)) {
        game.PlacePlanet(id, Uniform(5000, 5100), Uniform(5000, 5100));
      } else {
        game.PlacePlanet(id, Uniform(-20, 130), Uniform(-20, 130));
      }
    }
    for (int race = 1; race <= 11; ++race) {
      if (Chance(0.3)) continue;
      std::vector<PlanetRecord> records;
      const int count = Uniform(0, 60);
      for (int i = 0; i < count; ++i) {
        const int owner = Chance(0.7) ? race : Uniform(-1, 12);
        const int id = Chance(0.001) ? 501 : Uniform(0, 500);
        records.push_back({owner, id});
      }
      game.fs.AddFile(
          PlanetFilePath(race),
          PlanetFile(records, std::string(static_cast<std::size_t>(Uniform(0, 84)), '\0')));
    }
  }

 private:
  // Whole numbers with repeats, and the numbers that match no sector: 0, negative, fractional.
  float SectorNumber() {
    static constexpr float kOdd[] = {0, -1, -7, 2.5f, 7.5f, 0.5f, 1.0001f};
    if (Chance(0.25)) return kOdd[Uniform(0, 6)];
    return static_cast<float>(Uniform(1, 12));
  }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

  std::mt19937 random_;
};

TEST(PlanetCensusReference, OnePassGivesTheCountsOfTheSectorBySectorRule) {
  int failures = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    Game game;
    RandomGame(seed).Fill(game);
    const Outcome expected = ReferenceCensus(game);

    bool failed = false;
    try {
      game.TakeCensus();
    } catch (const LimitExceeded&) {
      failed = true;
    }
    ASSERT_EQ(failed, expected.failed) << "seed " << seed;
    if (failed) {
      ++failures;
      continue;
    }
    for (int race = 0; race <= 11; ++race) {
      ASSERT_EQ(game.census.missingRaces[race], expected.missing[race]) << "seed " << seed;
      for (int sector = 0; sector <= 255; ++sector) {
        ASSERT_EQ(game.Count(sector, race), expected.counts[sector][race])
            << "seed " << seed << ", sector " << sector << ", race " << race;
      }
    }
  }
  // The games must exercise both outcomes.
  EXPECT_GT(failures, 3);
  EXPECT_LT(failures, 150);
}

}  // namespace
}  // namespace quorbix

// The game data phases on real files: turn 117 of a 1996 game, player 11 (tests/data/realgame).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "gamedata/little_endian.h"
#include "gamedata/planet_census.h"
#include "gamedata/star_map.h"
#include "gamedata/turn_number.h"
#include "testing/game_files.h"

namespace quorbix {
namespace {

using testing::Game;

std::string FixtureFile(const std::string& name) {
  std::ifstream in(std::string(QUORBIX_SOURCE_DIR) + "/tests/data/realgame/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::span<const std::uint8_t> Bytes(const std::string& file) {
  return std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
}

// Four quadrants over map coordinates 1000 to 3000, meeting on the lines x = 2000 and y = 2000.
struct Quadrant {
  int sector;
  int x1, y1, x2, y2;
};
constexpr Quadrant kQuadrants[] = {
    {1, 1000, 3000, 2000, 2000},
    {2, 2000, 3000, 3000, 2000},
    {3, 1000, 2000, 2000, 1000},
    {4, 2000, 2000, 3000, 1000},
};

TEST(RealGame, CountsPlayer11sPlanetsAndReadsTurn117) {
  const std::string planets = FixtureFile("PDATA11.DAT");
  const std::string map = FixtureFile("XYPLAN.DAT");
  ASSERT_EQ(planets.size(), 5877u);
  ASSERT_EQ(map.size(), 3000u);

  Game game;
  game.fs.AddFile("C:\\JUEGO\\PDATA11.DAT", planets);
  game.fs.AddFile("C:\\JUEGO\\GEN11.DAT", FixtureFile("GEN11.DAT"));
  game.fs.AddFile("C:\\JUEGO\\XYPLAN.DAT", map);
  for (const Quadrant& q : kQuadrants) {
    game.AddRectangle(static_cast<float>(q.sector), static_cast<float>(q.x1),
                      static_cast<float>(q.y1), static_cast<float>(q.x2), static_cast<float>(q.y2));
  }

  // The expectation, from the planet records as the file lays them out: the count word, then
  // records of 85 bytes with the owner and the planet id in their first two words.
  const int recordCount = ReadInt16LE(Bytes(planets), 0);
  ASSERT_EQ(recordCount, 69);
  float expected[5] = {};
  int owned = 0;
  for (int j = 0; j < recordCount; ++j) {
    const std::size_t record = 2 + 85 * static_cast<std::size_t>(j);
    const int owner = ReadInt16LE(Bytes(planets), record);
    const int id = ReadInt16LE(Bytes(planets), record + 2);
    ASSERT_GE(id, 1);
    ASSERT_LE(id, 500);
    if (owner != 11) continue;
    ++owned;
    const int x = ReadInt16LE(Bytes(map), 6 * static_cast<std::size_t>(id - 1));
    const int y = ReadInt16LE(Bytes(map), 6 * static_cast<std::size_t>(id - 1) + 2);
    for (const Quadrant& q : kQuadrants) {
      if (q.x1 <= x && x <= q.x2 && q.y2 <= y && y <= q.y1) expected[q.sector] += 1;
    }
  }
  EXPECT_EQ(owned, 68);  // one record of the file is not the player's own

  ReadStarMap(game.state);
  CountPlanets(game.state);
  ReadTurnNumber(game.state);

  for (int sector = 1; sector <= 4; ++sector) {
    EXPECT_EQ(game.Count(sector, 11), expected[sector]) << "sector " << sector;
  }
  EXPECT_GT(expected[1] + expected[2] + expected[3] + expected[4], 60);
  for (int race = 1; race <= 10; ++race) EXPECT_TRUE(game.state.missingRaces[race]);
  EXPECT_FALSE(game.state.missingRaces[11]);
  EXPECT_EQ(game.state.turnNumber, 117);
  EXPECT_EQ(game.console.Text(), " Leyendo el mapa... Ok\n Contando planetas... 11 \n");
}

}  // namespace
}  // namespace quorbix

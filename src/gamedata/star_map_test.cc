#include "gamedata/star_map.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "testing/game_files.h"

namespace quorbix {
namespace {

using testing::Game;
using testing::Word;

// Planet n of the full test map: words of 32768 and above in x for the lower planets and in y
// for all of them, and a third word that is never zero.
StarMapEntry FullMapEntry(int n) {
  return StarMapEntry{static_cast<std::int16_t>(100 * n - 25000),
                      static_cast<std::int16_t>(-61 * n), static_cast<std::uint16_t>(65535 - n)};
}

// The first `size` bytes of the full test map, followed by a filler of 'Z' past 3000 bytes.
std::string MapFile(std::size_t size) {
  std::string file;
  for (int n = 1; n <= 500; ++n) {
    const StarMapEntry entry = FullMapEntry(n);
    file += Word(entry.x) + Word(entry.y) + Word(entry.third);
  }
  file.resize(size, 'Z');
  return file;
}

// Each word of the record of planet n that the file holds whole; the rest read as zero.
StarMapEntry ExpectedEntry(int n, std::size_t size) {
  const StarMapEntry full = FullMapEntry(n);
  const std::size_t start = 6 * static_cast<std::size_t>(n - 1);
  const auto held = [&](std::size_t offset) { return start + offset + 2 <= size; };
  return StarMapEntry{held(0) ? full.x : std::int16_t{0}, held(2) ? full.y : std::int16_t{0},
                      held(4) ? full.third : std::uint16_t{0}};
}

TEST(StarMap, ReadsRecordsTheFileHoldsAndZeroPastItsEnd) {
  for (const std::size_t size : {0, 2996, 2998, 3000, 3010}) {
    Game game;
    game.fs.AddFile("C:\\JUEGO\\XYPLAN.DAT", MapFile(size));
    game.ReadMap();

    const StarMapEntry& zero = game.starMap[0];
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    EXPECT_EQ(zero.third, 0);
    for (int n = 1; n <= 500; ++n) {
      const StarMapEntry expected = ExpectedEntry(n, size);
      const StarMapEntry& entry = game.starMap[n];
      ASSERT_EQ(entry.x, expected.x) << "file of " << size << " bytes, planet " << n;
      ASSERT_EQ(entry.y, expected.y) << "file of " << size << " bytes, planet " << n;
      ASSERT_EQ(entry.third, expected.third) << "file of " << size << " bytes, planet " << n;
    }
    EXPECT_EQ(game.console.Transcript(), "{fg 15} Leyendo el mapa...{fg 11} Ok\n");
  }
}

TEST(StarMap, SpotChecksOfTheDecoding) {
  Game game;
  game.fs.AddFile("C:\\JUEGO\\XYPLAN.DAT", MapFile(2996));
  game.ReadMap();
  EXPECT_EQ(game.starMap[1].x, -24900);
  EXPECT_EQ(game.starMap[1].y, -61);
  EXPECT_EQ(game.starMap[1].third, 65534);
  EXPECT_EQ(game.starMap[499].y, -30439);
  EXPECT_EQ(game.starMap[500].x, 25000);
  EXPECT_EQ(game.starMap[500].y, 0);
}

TEST(StarMap, OpensTheMapPathWithoutItsTrailingBlanks) {
  Game game;
  game.settings.mapPath = "C:\\JUEGO\\OTRO.DAT" + std::string(63, ' ');
  game.fs.AddFile("C:\\JUEGO\\OTRO.DAT", Word(-5) + Word(7) + Word(1));
  game.ReadMap();
  EXPECT_EQ(game.starMap[1].x, -5);
  EXPECT_EQ(game.starMap[1].y, 7);
}

}  // namespace
}  // namespace quorbix

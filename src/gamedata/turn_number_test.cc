/*
 * Checks that the turn number comes from the turn file of the first race not marked missing, and
 * how short or absent files read. The tests set the missing flags and add files before ReadTurn,
 * then look at census.turn. Turn files of other races hold different numbers, so a wrong choice of
 * file shows in the result.
 */
#include "gamedata/turn_number.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testing/game_files.h"

namespace quorbix {
namespace {

using testing::Game;
using testing::TurnFilePath;
using testing::Word;

// A turn file of `size` bytes holding `turn` at offset 153 (as far as the size allows).
std::string TurnFile(int turn, std::size_t size) {
  // The filler bytes are nonzero, so a word read from a shifted offset gives a wrong number.
  std::string file = std::string(153, '\x11') + Word(turn) + "\x22\x22";
  file.resize(size, '\x33');
  return file;
}

void MarkMissing(Game& game, std::set<int> races) {
  for (int race : races) game.census.missingRaces[race] = true;
}

TEST(TurnNumber, ReadsTheSignedWordAtOffset153OfTheFirstPresentRace) {
  struct Case {
    std::size_t size;
    int word;
    int expected;
  };
  // 65535 is FF FF, which is -1 as a signed word. At 154 bytes 0x34 is left and the high byte
  // reads as zero.
  const Case cases[] = {
      {157, 117, 117},     {155, 65535, -1}, {155, 0x1234, 0x1234},
      {154, 0x1234, 0x34}, {153, 0x1234, 0}, {0, 117, 0},
  };
  for (const Case& c : cases) {
    Game game;
    MarkMissing(game, {1, 2});
    game.fs.AddFile(TurnFilePath(1), TurnFile(5, 157));
    game.fs.AddFile(TurnFilePath(3), TurnFile(c.word, c.size));
    game.fs.AddFile(TurnFilePath(4), TurnFile(6, 157));
    game.ReadTurn();
    EXPECT_EQ(game.census.turn, c.expected) << "GEN3.DAT of " << c.size << " bytes";
    EXPECT_EQ(game.console.Transcript(), "");
  }
}

TEST(TurnNumber, MissingTurnFileOfTheFirstPresentRaceGivesZeroAndIsNotCreated) {
  Game game;
  MarkMissing(game, {1, 2});
  game.fs.AddFile(TurnFilePath(4), TurnFile(6, 157));
  const auto before = game.fs.FilePaths();
  game.ReadTurn();
  EXPECT_EQ(game.census.turn, 0);
  EXPECT_EQ(game.fs.FilePaths(), before);
}

TEST(TurnNumber, AllRacesMissingReadsNothing) {
  Game game;
  MarkMissing(game, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  // Starting from 9 shows that the 0 expected below was really assigned.
  game.census.turn = 9;
  game.fs.AddFile(TurnFilePath(1), TurnFile(5, 157));
  game.fs.AddFile(TurnFilePath(12), TurnFile(8, 157));
  const auto before = game.fs.FilePaths();
  game.ReadTurn();
  EXPECT_EQ(game.census.turn, 0);
  EXPECT_EQ(game.fs.FilePaths(), before);
}

}  // namespace
}  // namespace quorbix

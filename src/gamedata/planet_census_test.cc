/*
 * Runs the census on small in-memory games and checks what it leaves behind: counts per sector and
 * race, missing races, planet owners, warnings and console text. A test first fills a Game with
 * rectangles, planet positions and planet files, then starts the census, through TakeCensus where
 * it should finish or CatchCensus where the exit status is under test. When a run ends in an
 * error, the console text ahead of the error block shows which races were finished before it.
 * Expected values are worked out by hand rather than computed by a second implementation.
 */
#include "gamedata/planet_census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "state/error_blocks.h"
#include "testing/game_files.h"

namespace quorbix {
namespace {

using testing::Game;
using testing::PlanetFile;
using testing::PlanetFilePath;
using testing::PlanetRecord;
using testing::Word;

// The console text before the error block that ends a run.
std::string TextBeforeErrorBlock(const RecordingConsole& console) {
  // When no dashes were printed, find gives npos and substr returns the whole text instead of
  // throwing.
  return console.Text().substr(0, console.Text().find("-----"));
}

// Each race prints as a space, its number and a space, hence the two spaces between neighbours and
// the one before the line end. With no race present the line still ends, but nothing follows the
// second colour change.
TEST(PlanetCensus, ConsoleLineNamesThePresentRacesAndMissingRacesTheOthers) {
  struct Case {
    std::vector<int> present;
    std::string transcript;
  };
  const Case cases[] = {
      {{2, 7}, "{fg 15} Contando planetas...{fg 11} 2  7 \n"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       "{fg 15} Contando planetas...{fg 11} 1  2  3  4  5  6  7  8  9  10  11 \n"},
      {{}, "{fg 15} Contando planetas...{fg 11}\n"},
  };
  for (const Case& c : cases) {
    Game game;
    // An empty file is enough: presence depends on the file existing, not on its holding a record.
    for (int race : c.present) game.fs.AddFile(PlanetFilePath(race), "");
    game.TakeCensus();
    EXPECT_EQ(game.console.Transcript(), c.transcript);
    for (int race = 1; race <= 11; ++race) {
      const bool present = std::find(c.present.begin(), c.present.end(), race) != c.present.end();
      EXPECT_EQ(game.census.missingRaces[race], !present) << "race " << race;
    }
  }
}

// As DOS's search has it, but with a warning naming the file, so that a strict run fails.
TEST(PlanetCensus, HiddenPlanetFileCountsAsMissingAndIsWarnedOf) {
  Game game;
  game.fs.AddFile(PlanetFilePath(3), PlanetFile({{3, 1}}), /*hidden=*/true);
  game.fs.AddFile(PlanetFilePath(4), PlanetFile({{4, 1}}));
  game.fs.AddFile(testing::TurnFilePath(4), std::string(155, '\1'));
  game.TakeCensus();
  EXPECT_TRUE(game.census.missingRaces[3]);
  EXPECT_EQ(game.console.Text(), " Contando planetas... 4 \n");
  // The warning shows the host's form of the path twice, at its start and inside the attrib
  // command.
  const std::string shown = game.fs.HostPathText(PlanetFilePath(3));
  ASSERT_EQ(game.context.warnings.size(), 1u);
  EXPECT_EQ(game.context.warnings[0],
            shown +
                Cp850(" está marcado como oculto o de sistema: no cuenta, y la raza 3 queda "
                      "fuera; quítale la marca (attrib -h -s ")
                    .str() +
                shown + ")");
}

// Every complete 85-byte block from offset 0 is a record, whatever the count word says.
TEST(PlanetCensus, CountsTheCompleteBlocksOfTheFile) {
  // The same planet three times: repeated records are not merged, so each adds one to the count.
  const std::vector<PlanetRecord> three(3, PlanetRecord{4, 1});
  // 83 bytes after the last record complete one more block, read as owner 4 and planet 1.
  const std::string recordLikeTrailer = Word(4) + Word(1) + std::string(79, '\0');
  // Blocks start at offset 0, so the count word is part of the first one, with owner at offset 2
  // and planet id at offset 4. Three records take 2 + 255 = 257 bytes: three blocks and 2 bytes
  // over. Adding the 83-byte trailer gives 340 = 4 * 85, and its first word falls on the fourth
  // block's owner field. Likewise 2 + 85 * 1541 + 83 = 131070 = 2 * 65535 = 85 * 1542, so the last
  // block ends exactly where the second read does.
  struct Case {
    const char* name;
    std::string file;
    float expected;
  };
  const Case cases[] = {
      {"empty file", "", 0},
      {"fewer than 85 bytes", std::string(84, '\x04'), 0},
      {"2 + 85 * 3 bytes", PlanetFile(three, ""), 3},
      {"2 + 85 * 3 + 10 bytes", PlanetFile(three), 3},
      // Blocks count from offset 0: 256 bytes are three whole blocks, 254 bytes only two.
      {"256 bytes", PlanetFile(three, "").substr(0, 256), 3},
      {"254 bytes", PlanetFile(three, "").substr(0, 254), 2},
      {"trailer of 83 bytes", PlanetFile(three, recordLikeTrailer), 4},
      {"count word 0 over 3 records", Word(0) + PlanetFile(three, "").substr(2), 3},
      {"1600 records, more than one read", PlanetFile(std::vector<PlanetRecord>(1600, {4, 1})),
       1600},
      {"exactly two reads of 65535 bytes",
       PlanetFile(std::vector<PlanetRecord>(1541, {4, 1}), recordLikeTrailer), 1542},
  };
  for (const Case& c : cases) {
    Game game;
    game.AddRectangle(1, 0, 100, 100, 0);
    game.PlacePlanet(1, 50, 50);
    game.fs.AddFile(PlanetFilePath(4), c.file);
    game.TakeCensus();
    EXPECT_EQ(game.Count(1, 4), c.expected) << c.name;
    EXPECT_FALSE(game.census.missingRaces[4]) << c.name;
    EXPECT_EQ(game.console.Text(), " Contando planetas... 4 \n") << c.name;
  }
}

TEST(PlanetCensus, CountsOnlyTheRacesOwnPlanetsButChecksEveryPlanetId) {
  struct Case {
    std::vector<PlanetRecord> records;
    int status;
    float expected;
  };
  // Ids 0 to 500 are valid, and an id outside them ends the run even in a record owned by another
  // race. In the first case only {3, 1} and {3, 2} count; owner 259 is 256 + 3, so comparing just
  // the low byte would wrongly make it 3.
  const Case cases[] = {
      {{{3, 1}, {4, 1}, {0, 1}, {-1, 1}, {3, 2}, {259, 1}}, 0, 2},
      {{{3, 0}}, 0, 1},  // planet 0 lies at (0, 0)
      {{{3, 500}}, 0, 1},
      {{{3, 501}}, ExitStatus(ErrorCode::kUnexpected), 0},
      {{{4, 501}}, ExitStatus(ErrorCode::kUnexpected), 0},
      {{{4, -1}}, ExitStatus(ErrorCode::kUnexpected), 0},
      {{{3, -1}}, ExitStatus(ErrorCode::kUnexpected), 0},
      {{{3, 1}, {5, 32767}}, ExitStatus(ErrorCode::kUnexpected), 0},
  };
  for (const Case& c : cases) {
    Game game;
    game.AddRectangle(1, 0, 100, 100, 0);
    game.PlacePlanet(1, 50, 50);
    game.PlacePlanet(2, 100, 100);
    game.PlacePlanet(500, 1, 99);
    // Race 2 gives the console line a finished race, so a failure in race 3 must leave the 2
    // printed and no 3.
    game.fs.AddFile(PlanetFilePath(2), "");
    game.fs.AddFile(PlanetFilePath(3), PlanetFile(c.records));
    const int status = game.CatchCensus();
    EXPECT_EQ(status, c.status) << "first record planet " << c.records[0].planetId;
    if (status == 0) {
      EXPECT_EQ(game.Count(1, 3), c.expected);
      EXPECT_EQ(game.console.Text(), " Contando planetas... 2  3 \n");
    } else {
      EXPECT_EQ(TextBeforeErrorBlock(game.console), " Contando planetas... 2 ");
    }
  }
}

// The owner table takes each planet from the records the census counts, inside a sector or not;
// a record naming another race as owner claims nothing.
TEST(PlanetCensus, EntersTheOwnerOfEachCountedPlanet) {
  Game game;
  game.AddRectangle(1, 0, 100, 100, 0);
  game.PlacePlanet(1, 50, 50);
  game.PlacePlanet(2, 900, 900);  // in no sector
  game.PlacePlanet(3, 60, 60);
  game.fs.AddFile(PlanetFilePath(2), PlanetFile({{2, 1}, {2, 2}, {5, 3}}));
  game.fs.AddFile(PlanetFilePath(4), PlanetFile({{4, 4}, {2, 3}}));
  game.fs.AddFile(PlanetFilePath(7), PlanetFile({{7, 4}}));
  game.TakeCensus();
  // Indexed by planet, 0 meaning no owner. Planet 3 stays 0 because both records naming it stand
  // in the file of a race other than their owner; planet 4 is claimed by races 4 and 7, and the
  // later race overwrites the earlier.
  const std::vector<int> expected = {0, 2, 2, 0, 7, 0};
  for (std::size_t planet = 0; planet < expected.size(); ++planet) {
    EXPECT_EQ(game.census.owners[static_cast<long long>(planet)], expected[planet])
        << "planet " << planet;
  }
}

TEST(PlanetCensus, RectanglesIncludeTheirEdgesAndCornersAndReversedOnesHoldNothing) {
  struct Case {
    int x;
    int y;
    bool inside;
  };
  const Case cases[] = {
      {100, 200, true},  {300, 50, true},   {100, 50, true},  {300, 200, true},    {200, 200, true},
      {200, 50, true},   {100, 120, true},  {300, 120, true}, {200, 120, true},    {99, 120, false},
      {301, 120, false}, {200, 201, false}, {200, 49, false}, {-200, -120, false},
  };
  for (const Case& c : cases) {
    Game game;
    // The corners are (x1, y1) and (x2, y2) with y1 the upper bound: a point is inside when 100 <=
    // x <= 300 and 50 <= y <= 200. Swapping either pair leaves a range no number satisfies.
    game.AddRectangle(1, 100, 200, 300, 50);
    game.AddRectangle(2, 300, 200, 100, 50);  // x1 above x2
    game.AddRectangle(3, 100, 50, 300, 200);  // y2 above y1
    game.PlacePlanet(9, c.x, c.y);
    game.fs.AddFile(PlanetFilePath(1), PlanetFile({{1, 9}}));
    game.TakeCensus();
    EXPECT_EQ(game.Count(1, 1), c.inside ? 1 : 0) << c.x << "," << c.y;
    EXPECT_EQ(game.Count(2, 1), 0);
    EXPECT_EQ(game.Count(3, 1), 0);
    // The predicate is asked directly too, so that it and the census cannot disagree about an
    // edge.
    EXPECT_EQ(PlanetInSector(game.sectors, 1, c.x, c.y), c.inside);
  }
}

TEST(PlanetCensus, APlanetCountsOnceInEachSectorThatHoldsIt) {
  Game game;
  game.AddRectangle(1, 0, 100, 100, 0);
  game.AddRectangle(1, 50, 150, 150, 50);  // overlaps the first, same sector
  game.AddRectangle(3, 50, 150, 150, 50);  // the same area again as sector 3; no sector 2
  game.AddRectangle(0, 0, 150, 150, 0);    // sector 0 receives nothing
  game.AddRectangle(-3, 0, 150, 150, 0);
  game.AddRectangle(2.5, 0, 150, 150, 0);  // a fractional number matches no sector
  game.AddRectangle(4, 500, 600, 600, 500);
  game.PlacePlanet(1, 75, 75);    // in both rectangles of sector 1 and in sector 3
  game.PlacePlanet(2, 10, 10);    // in sector 1 only
  game.PlacePlanet(3, 120, 120);  // in sector 1 and sector 3
  game.PlacePlanet(4, 160, 10);   // in no sector
  game.fs.AddFile(PlanetFilePath(5), PlanetFile({{5, 1}, {5, 2}, {5, 3}, {5, 4}, {6, 1}}));
  game.fs.AddFile(PlanetFilePath(6), PlanetFile({{6, 3}, {5, 3}}));
  game.TakeCensus();

  // The sector numbers 0, -3 and 2.5 leave the highest at 4, set by a rectangle that holds no
  // planet.
  EXPECT_EQ(game.sectors.highestSector, 4);
  // Rows are sectors, columns races 0 to 11. Race 5 has planets 1, 2 and 3 in sector 1 but only 1
  // and 3 in sector 3; race 6 has planet 3 in both. The records {6, 1} and {5, 3} in the other
  // race's file add nothing.
  const float expected[5][12] = {
      {}, {0, 0, 0, 0, 0, 3, 1},  // sector 1: races 5 and 6
      {}, {0, 0, 0, 0, 0, 2, 1},  // sector 3
      {},
  };
  for (int sector = 0; sector <= 255; ++sector) {
    for (int race = 0; race <= 11; ++race) {
      const float want = sector < 5 ? expected[sector][race] : 0;
      EXPECT_EQ(game.Count(sector, race), want) << "sector " << sector << ", race " << race;
    }
  }
}

TEST(PlanetCensus, APlanetInASectorAbove255EndsTheRun) {
  struct Case {
    const char* name;
    int owner;
    int x;
    int status;
  };
  const Case cases[] = {
      {"owned planet in sector 256", 2, 50, ExitStatus(ErrorCode::kUnexpected)},
      {"planet of another race in sector 256", 3, 50, 0},
      {"owned planet outside sector 256", 2, 150, 0},
  };
  for (const Case& c : cases) {
    Game game;
    // Sector 1 spans x 0 to 200 and sector 256 only x 0 to 100, so x = 150 is in sector 1 alone.
    // Having a sector 256 is no error in itself; an owned planet inside it is, since the counts
    // end at row 255.
    game.AddRectangle(1, 0, 100, 200, 0);
    game.AddRectangle(256, 0, 100, 100, 0);
    game.PlacePlanet(7, c.x, 50);
    game.PlacePlanet(8, 150, 50);
    game.fs.AddFile(PlanetFilePath(1), PlanetFile({{1, 8}}));
    game.fs.AddFile(PlanetFilePath(2), PlanetFile({{c.owner, 7}}));
    game.fs.AddFile(PlanetFilePath(3), "");
    const int status = game.CatchCensus();
    EXPECT_EQ(status, c.status) << c.name;
    if (status == 0) {
      EXPECT_EQ(game.console.Text(), " Contando planetas... 1  2  3 \n") << c.name;
      EXPECT_EQ(game.Count(1, 2), c.owner == 2 ? 1 : 0) << c.name;
    } else {
      EXPECT_EQ(TextBeforeErrorBlock(game.console), " Contando planetas... 1 ") << c.name;
    }
  }
}

TEST(PlanetCensus, UnreadablePlanetFileEndsTheRun) {
  Game game;
  game.fs.AddFile(PlanetFilePath(1), "");
  game.fs.AddFile(PlanetFilePath(2), PlanetFile({{2, 1}}));
  // The file still exists, so the race is not treated as missing: a failed read ends the run after
  // race 1 has been printed.
  game.fs.unreadablePaths.insert(MemoryFileSystem::Key(PlanetFilePath(2)));
  EXPECT_EQ(game.CatchCensus(), ExitStatus(ErrorCode::kUnexpected));
  EXPECT_EQ(TextBeforeErrorBlock(game.console), " Contando planetas... 1 ");
}

}  // namespace
}  // namespace quorbix

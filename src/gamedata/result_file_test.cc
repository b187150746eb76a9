// Result files in the census: which races and records count, the turn taken, and the warnings
// of stale data.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "gamedata/planet_census.h"
#include "gamedata/turn_number.h"
#include "state/error_blocks.h"
#include "testing/game_files.h"

namespace quorbix {
namespace {

using testing::Game;
using testing::PlanetFile;
using testing::PlanetFilePath;
using testing::ResultFile;
using testing::ResultFilePath;
using testing::TurnFilePath;

struct ResultFileGame : Game {
  ResultFileGame() {
    AddRectangle(1, 0, 100, 100, 0);
    for (int planet = 1; planet <= 500; ++planet) PlacePlanet(planet, 50, 50);
    settings.readResultFiles = true;
  }
  int Run() {
    return services.Catch([&] { TakeCensus(); });
  }
};

TEST(ResultFiles, OnlyTheRecordsTheCountAnnouncesAreCounted) {
  ResultFileGame game;
  // Two records announced; the turn data that follows the section is not read as records, and
  // neither is a third record the count leaves out.
  std::string planets = PlanetFile({{4, 1}, {4, 2}, {4, 3}}, "");
  planets.replace(0, 2, testing::Word(2));
  game.fs.AddFile(ResultFilePath(4), ResultFile(4, 30, planets));
  ASSERT_EQ(game.Run(), 0);
  EXPECT_EQ(game.Count(1, 4), 2);
  EXPECT_EQ(game.census.turn, 30);
}

TEST(ResultFiles, PlanetAndTurnFilesAreNotRead) {
  ResultFileGame game;
  game.fs.AddFile(ResultFilePath(2), ResultFile(2, 7, PlanetFile({{2, 5}}, "")));
  // Race 3 has only unpacked files: it is missing. Race 2's are unreadable, and never opened.
  game.fs.AddFile(PlanetFilePath(3), PlanetFile({{3, 1}}));
  game.fs.AddFile(PlanetFilePath(2), PlanetFile({{2, 1}, {2, 2}}));
  game.fs.AddFile(TurnFilePath(2), std::string(157, '\x01'));
  game.fs.unreadablePaths = {"C:\\JUEGO\\PDATA2.DAT", "C:\\JUEGO\\GEN2.DAT"};
  ASSERT_EQ(game.Run(), 0);
  for (int race = 1; race <= 11; ++race) EXPECT_EQ(game.census.missingRaces[race], race != 2);
  EXPECT_EQ(game.Count(1, 2), 1);
  EXPECT_EQ(game.Count(1, 3), 0);
  EXPECT_EQ(game.census.turn, 7);
  EXPECT_EQ(game.console.Text(), " Contando planetas... 2 \n");
  EXPECT_TRUE(game.diagnostics.lines.empty());
}

TEST(ResultFiles, NoResultFileGivesTurnZero) {
  ResultFileGame game;
  game.fs.AddFile(TurnFilePath(1), std::string(157, '\x01'));
  ASSERT_EQ(game.Run(), 0);
  EXPECT_EQ(game.census.turn, 0);
}

TEST(ResultFiles, DifferingTurnsAreNamedFileByFile) {
  ResultFileGame game;
  game.fs.AddFile(ResultFilePath(3), ResultFile(3, 12, PlanetFile({}, "")));
  game.fs.AddFile(ResultFilePath(5), ResultFile(5, 11, PlanetFile({}, "")));
  game.fs.AddFile(ResultFilePath(9), ResultFile(9, 12, PlanetFile({}, "")));
  ASSERT_EQ(game.Run(), 0);
  EXPECT_EQ(game.census.turn, 12);
  EXPECT_EQ(
      game.diagnostics.lines,
      (std::vector<std::string>{
          "los archivos de resultados no son todos del mismo turno; el informe muestra el 12:",
          "PLAYER3.RST: turno 12", "PLAYER5.RST: turno 11", "PLAYER9.RST: turno 12"}));
}

TEST(ResultFiles, AnUnreadableResultFileIsError99) {
  ResultFileGame game;
  game.fs.AddFile(ResultFilePath(1), ResultFile(1, 1, PlanetFile({}, "")));
  game.fs.unreadablePaths = {"C:\\JUEGO\\PLAYER1.RST"};
  EXPECT_EQ(game.Run(), 99);
}

// Reading planet files: a result file written more than two seconds after its planet file
// holds a turn that was most likely not unpacked.
TEST(ResultFiles, ANewerResultFileIsWarnedOfWhenReadingPlanetFiles) {
  constexpr std::int64_t kSecond = 1'000'000'000;
  struct Case {
    const char* name;
    bool resultFile;
    std::int64_t resultTime;
    bool warned;
  };
  const Case cases[] = {
      {"newer", true, 2 * kSecond + 1, true},
      {"within the margin", true, 2 * kSecond, false},
      {"older", true, -kSecond * 3600, false},
      {"no result file", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultFileGame game;
    game.settings.readResultFiles = false;
    game.fs.AddFile(PlanetFilePath(3), PlanetFile({{3, 1}}));
    game.fs.AddFile(testing::TurnFilePath(3), std::string(155, '\1'));
    if (c.resultFile) {
      game.fs.AddFile("C:\\JUEGO\\player3.rst", ResultFile(3, 9, PlanetFile({}, "")));
      game.fs.SetModificationTime(ResultFilePath(3), c.resultTime);
    }
    ASSERT_EQ(game.Run(), 0);
    EXPECT_EQ(game.Count(1, 3), 1);
    EXPECT_EQ(game.diagnostics.lines,
              c.warned
                  ? std::vector<std::string>{Cp850("PLAYER3.RST es más reciente que "
                                                   "PDATA3.DAT: ¿falta desempaquetar el turno?")
                                                 .str()}
                  : std::vector<std::string>{});
    for (const std::string& path : game.context.inputFiles)
      EXPECT_FALSE(path.ends_with(".RST")) << path;
  }
}

}  // namespace
}  // namespace quorbix

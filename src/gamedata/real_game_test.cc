// The game data phases on real files: turn 117 of a 1996 game, player 11 (tests/data/realgame).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "gamedata/little_endian.h"
#include "gamedata/planet_census.h"
#include "gamedata/star_map.h"
#include "gamedata/turn_number.h"
#include "state/error_blocks.h"
#include "testing/game_files.h"

namespace quorbix {
namespace {

using testing::Game;
using testing::Word;

// Binary mode keeps every byte as stored. A file that cannot be opened is reported but does not
// stop the test: the result is then empty, and the size assertions in the tests catch it.
std::string FixtureFile(const std::string& name) {
  std::ifstream in(std::string(QUORBIX_SOURCE_DIR) + "/tests/data/realgame/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The span points into `file`, so the string must outlive it; a temporary is good only within the
// same expression.
std::span<const std::uint8_t> Bytes(const std::string& file) {
  return std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
}

// Four quadrants over map coordinates 1000 to 3000, meeting on the lines x = 2000 and y = 2000.
struct Quadrant {
  int sector;
  // The corners in the order AddRectangle takes them, with y1 the upper bound and y2 the lower.
  int x1, y1, x2, y2;
};
// Bounds are inclusive, so neighbours share their border: a planet at x = 2000 counts in two
// quadrants, and one at (2000, 2000) in all four. The sum over the sectors can therefore exceed
// the number of planets.
constexpr Quadrant kQuadrants[] = {
    {1, 1000, 3000, 2000, 2000},
    {2, 2000, 3000, 3000, 2000},
    {3, 1000, 2000, 2000, 1000},
    {4, 2000, 2000, 3000, 1000},
};

// Works out the expected counts straight from the bytes of the two files, without the census or
// the map reader, and then compares.
TEST(RealGame, CountsPlayer11sPlanetsAndReadsTurn117) {
  const std::string planets = FixtureFile("PDATA11.DAT");
  const std::string map = FixtureFile("XYPLAN.DAT");
  // 2 + 69 * 85 + 10 bytes: the count word, 69 records and a trailer too short to complete another
  // block. The map is 500 entries of 6 bytes.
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
    // Entries start with planet 1 at offset 0, x in the first word and y in the second; planet 500
    // is at 6 * 499 = 2994.
    const int x = ReadInt16LE(Bytes(map), 6 * static_cast<std::size_t>(id - 1));
    const int y = ReadInt16LE(Bytes(map), 6 * static_cast<std::size_t>(id - 1) + 2);
    for (const Quadrant& q : kQuadrants) {
      // No break after a match, since a planet on a shared border belongs to more than one
      // quadrant.
      if (q.x1 <= x && x <= q.x2 && q.y2 <= y && y <= q.y1) expected[q.sector] += 1;
    }
  }
  EXPECT_EQ(owned, 68);  // one record of the file is not the player's own

  // The map comes first: the census takes each planet's position from it.
  game.ReadMap();
  game.TakeCensus();

  for (int sector = 1; sector <= 4; ++sector) {
    EXPECT_EQ(game.Count(sector, 11), expected[sector]) << "sector " << sector;
  }
  // Keeps the comparison above from passing on counts that are all zero.
  EXPECT_GT(expected[1] + expected[2] + expected[3] + expected[4], 60);
  for (int race = 1; race <= 10; ++race) EXPECT_TRUE(game.census.missingRaces[race]);
  EXPECT_FALSE(game.census.missingRaces[11]);
  // CountPlanets leaves the turn 0 when it reads planet files, so 117 shows that the turn was read
  // as well.
  EXPECT_EQ(game.census.turn, 117);
  EXPECT_EQ(game.console.Text(), " Leyendo el mapa... Ok\n Contando planetas... 11 \n");
}

// The real result file the planet and turn files above were unpacked from.
TEST(RealGame, ResultFileGivesTheCensusOfTheFilesUnpackedFromIt) {
  const std::string result = FixtureFile("PLAYER11.RST");
  ASSERT_EQ(result.size(), 74414u);
  // The file opens with these eight 32-bit positions. They count from 1, so the data of a section
  // starts at offset position - 1. The third is the planet section, the seventh the turn data.
  const std::int32_t positions[] = {97, 4700, 6368, 12235, 19569, 55959, 59959, 60103};
  for (std::size_t k = 0; k < std::size(positions); ++k) {
    EXPECT_EQ(ReadInt32LE(Bytes(result), 4 * k), positions[k]) << "section " << k;
  }
  // The planet section begins with its record count, the same 69 as in the planet file.
  EXPECT_EQ(ReadInt16LE(Bytes(result), 6368 - 1), 69);
  // The number of the player the file belongs to, 106 bytes into the turn data.
  EXPECT_EQ(ReadInt16LE(Bytes(result), 59959 - 1 + 106), 11);

  Game unpacked;
  unpacked.fs.AddFile("C:\\JUEGO\\PDATA11.DAT", FixtureFile("PDATA11.DAT"));
  unpacked.fs.AddFile("C:\\JUEGO\\GEN11.DAT", FixtureFile("GEN11.DAT"));
  Game direct;
  // Stored in lower case while the census asks for PLAYER11.RST: the lookup must ignore case.
  direct.fs.AddFile("C:\\JUEGO\\player11.rst", result);
  direct.settings.readResultFiles = true;
  // Both games get the same map and quadrants, so only the source of planets and turn differs.
  for (Game* game : {&unpacked, &direct}) {
    game->fs.AddFile("C:\\JUEGO\\XYPLAN.DAT", FixtureFile("XYPLAN.DAT"));
    for (const Quadrant& q : kQuadrants) {
      game->AddRectangle(static_cast<float>(q.sector), static_cast<float>(q.x1),
                         static_cast<float>(q.y1), static_cast<float>(q.x2),
                         static_cast<float>(q.y2));
    }
    game->ReadMap();
    game->TakeCensus();
  }

  for (int sector = 1; sector <= 4; ++sector) {
    EXPECT_EQ(direct.Count(sector, 11), unpacked.Count(sector, 11)) << "sector " << sector;
  }
  EXPECT_EQ(direct.Count(1, 11) + direct.Count(2, 11) + direct.Count(3, 11) + direct.Count(4, 11),
            unpacked.Count(1, 11) + unpacked.Count(2, 11) + unpacked.Count(3, 11) +
                unpacked.Count(4, 11));
  for (int race = 1; race <= 11; ++race) {
    EXPECT_EQ(direct.census.missingRaces[race], unpacked.census.missingRaces[race]) << race;
  }
  EXPECT_EQ(direct.census.turn, 117);
  EXPECT_EQ(unpacked.census.turn, 117);
  EXPECT_EQ(direct.console.Text(), unpacked.console.Text());
  // The result file is read, the files unpacked from it are not.
  EXPECT_EQ(direct.context.inputFiles.back(), "C:\\JUEGO\\PLAYER11.RST");
  // The map is the one .DAT file a run on result files may list among its inputs.
  for (const std::string& path : direct.context.inputFiles)
    EXPECT_FALSE(path.ends_with(".DAT") && path.find("XYPLAN") == std::string::npos) << path;
}

// Damaged copies of the real result file, one for each check, and what the run says of each.
struct Damage {
  // Also picks out the case that needs a second change below, so "records cut" must keep its name.
  const char* name;
  std::size_t offset;  // where `bytes` replace the file's own, or the new length when empty
  std::string bytes;
  // The text expected after the file name in the single diagnostic line.
  std::string diagnostic;
};

// Low word first. 74415 is 0x122AF and becomes the words 0x22AF and 1. The unsigned copy makes the
// shift well defined for negative values: -1 gives 0xFFFF twice.
std::string Int32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return Word(static_cast<int>(bits & 0xFFFF)) + Word(static_cast<int>(bits >> 16));
}

// Every kind of damage gives the same error block on the console; only the diagnostic line tells
// which check failed.
TEST(RealGame, DamagedResultFilesEndTheRunWithErrorSeven) {
  const std::string real = FixtureFile("PLAYER11.RST");
  const std::size_t turnData = 59959 - 1;
  // Byte 8 of the header holds the position of the planets, byte 24 that of the turn data. 74414
  // is the file's last byte, so 74415 is the first position outside, and a count word at 74414
  // lacks its second byte. Turn data at 74272 has 143 bytes left, one fewer than the 144 between
  // the real positions 59959 and 60103. A count of 2 at position 74314 needs 172 bytes where 101
  // remain.
  const Damage damages[] = {
      {"short header", 31, "", Cp850("tiene menos de 32 bytes").str()},
      {"planets at 0", 8, Int32(0),
       Cp850("la posición de la sección de planetas (0) está fuera del archivo").str()},
      {"planets past the end", 8, Int32(74415),
       Cp850("la posición de la sección de planetas (74415) está fuera del archivo").str()},
      {"turn data at -1", 24, Int32(-1),
       Cp850("la posición de la sección de datos del turno (-1) está fuera del archivo").str()},
      {"turn data cut", 24, Int32(74414 - 142),
       Cp850("la sección de datos del turno sobrepasa el final del archivo").str()},
      {"other player", turnData + 106, Word(5),
       Cp850("los datos son del jugador 5, no del 11").str()},
      {"count 501", 6368 - 1, Word(501),
       Cp850("el número de planetas (501) no está entre 0 y 500").str()},
      {"count -1", 6368 - 1, Word(-1),
       Cp850("el número de planetas (-1) no está entre 0 y 500").str()},
      {"count word cut", 8, Int32(74414),
       Cp850("la sección de planetas sobrepasa el final del archivo").str()},
      {"records cut", 74414 - 100 - 1, Word(2),
       Cp850("la sección de planetas sobrepasa el final del archivo").str()},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::string file = real;
    if (damage.bytes.empty()) {
      file.resize(damage.offset);
    } else {
      file.replace(damage.offset, damage.bytes.size(), damage.bytes);
    }
    // The count was written near the end of the file; the header must also point there for it to
    // be read.
    if (std::string(damage.name) == "records cut") file.replace(8, 4, Int32(74414 - 100));
    Game game;
    game.fs.AddFile("C:\\JUEGO\\PLAYER11.RST", file);
    game.fs.AddFile("C:\\JUEGO\\XYPLAN.DAT", FixtureFile("XYPLAN.DAT"));
    game.settings.readResultFiles = true;
    const auto before = game.fs.FilePaths();
    // The map is read inside Catch too, so its console line precedes the error block and only the
    // end of the text is compared.
    const int status = game.services.Catch([&] {
      game.ReadMap();
      game.TakeCensus();
    });
    EXPECT_EQ(status, 7);
    EXPECT_TRUE(game.console.Text().ends_with(
        std::string(68, '-') + "\nError 007\n" +
        Cp850("Archivo de resultados dañado o de otro jugador:").str() + "\n" +
        "C:\\JUEGO\\PLAYER11.RST\n" + std::string(68, '-') + "\n"))
        << game.console.Text();
    EXPECT_EQ(game.diagnostics.lines,
              std::vector<std::string>{"PLAYER11.RST: " + damage.diagnostic});
    // The failed run neither adds nor removes a file.
    EXPECT_EQ(game.fs.FilePaths(), before);
  }
}

}  // namespace
}  // namespace quorbix

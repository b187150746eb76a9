/*
 * Checks the starter template from both ends: as lines, joined and fed to the configuration
 * reader, and as a file written through an in-memory file system with a recording console. The
 * reading tests compare what comes back with what the generator put in: name, planet count and
 * twelve rectangles. The writing tests check the refusals and that what already bears the name
 * keeps its contents. The message language is state shared by all tests here, so the one that
 * switches it also switches it back.
 */
#include "driver/starter_configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/message_catalogue.h"
#include "base/utf8_text.h"
#include "testing/configuration_run.h"

namespace quorbix {
namespace {

using testing::ConfigurationRun;

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(StarterConfigurationTest, ReadsBackAsAGridThatCoversTheMapOnce) {
  // The name goes out with "_" for its blanks and its CP850 accent as UTF-8; the reader has to
  // undo both.
  ConfigurationRun run(Joined(StarterConfigurationLines("BATALLA DE ORI\xA2N")));
  ASSERT_EQ(run.status, 0) << run.console.Text();
  EXPECT_EQ(TrimSpaces(run.settings.gameName), "BATALLA DE ORI\xA2N");
  EXPECT_EQ(run.settings.planetsToComplete, 10);
  EXPECT_EQ(run.settings.raceNames[11], "Col");  // the race lines are comments
  EXPECT_EQ(run.comments.commentCount, 1);
  const SectorTable& sectors = run.sectors;
  ASSERT_EQ(sectors.rectangleCount, 12);
  EXPECT_EQ(sectors.highestSector, 12);
  // Every whole position of the standard map, tried on each side of every edge, lies in
  // exactly one sector; sector 1 is the north-west corner, 12 the south-east.
  std::set<int> edges;
  for (int k = 0; k < sectors.rectangleCount; ++k) {
    const SectorRectangle& r = sectors.rectangles[k];
    for (float bound : {r.x1, r.x2, r.y1, r.y2}) {
      // Which sectors hold a position changes only at a bound, so the neighbours of each bound
      // stand for the whole map: 1499 and 1500 together try 1498 to 1501.
      for (int d = -1; d <= 1; ++d) edges.insert(static_cast<int>(bound) + d);
    }
  }
  for (int x : edges) {
    for (int y : edges) {
      // The outer bounds also yield 999 and 3001, which no sector holds.
      if (x < 1000 || x > 3000 || y < 1000 || y > 3000) continue;
      std::vector<int> holders;
      for (int k = 0; k < sectors.rectangleCount; ++k) {
        const SectorRectangle& r = sectors.rectangles[k];
        // Both ends are inclusive, and y1 is the northern, larger bound. Columns ending at 1499
        // and starting at 1500 therefore neither overlap nor leave a gap.
        if (r.x1 <= x && x <= r.x2 && r.y2 <= y && y <= r.y1)
          holders.push_back(static_cast<int>(r.sector));
      }
      // Has to stop the test on failure, since holders[0] is read below.
      ASSERT_EQ(holders.size(), 1u) << x << "," << y;
      if (x == 1000 && y == 3000) {
        EXPECT_EQ(holders[0], 1);
      }
      if (x == 3000 && y == 1000) {
        EXPECT_EQ(holders[0], 12);
      }
    }
  }
}

TEST(StarterConfigurationTest, EveryLineFitsTheFieldTheReaderKeeps) {
  const std::string longName(120, 'N');
  for (const std::string& line : StarterConfigurationLines(longName))
    EXPECT_LE(Utf8ToCp850(line).size(), kFieldWidth) << line;
}

TEST(StarterConfigurationTest, WritesOnlyWhereNothingBearsTheName) {
  MemoryFileSystem files;
  RecordingConsole console;
  files.AddDirectory("C:\\JUEGOS\\ORION");
  WriteStarterConfiguration(files, console, "C:\\JUEGOS\\ORION");
  const std::string written = files.Contents("C:\\JUEGOS\\ORION\\QUORBIX.INI");
  // The line ends on both sides make this match a whole line, not part of a longer name.
  EXPECT_NE(written.find("\r\nNOMPARTIDA=ORION\r\n"), std::string::npos) << written;
  EXPECT_NE(console.Text().find("C:\\JUEGOS\\ORION\\QUORBIX.INI"), std::string::npos);
  EXPECT_NE(console.Text().find("quorbix C:\\JUEGOS\\ORION\n"), std::string::npos);

  files.AddFile("C:\\JUEGOS\\ORION\\QUORBIX.INI", "mine");
  // The trailing backslash takes the other branch of the path building, which must reach the same
  // file.
  EXPECT_THROW(WriteStarterConfiguration(files, console, "C:\\JUEGOS\\ORION\\"), PlatformError);
  EXPECT_EQ(files.Contents("C:\\JUEGOS\\ORION\\QUORBIX.INI"), "mine");
  files.AddDirectory("C:\\OTRA\\QUORBIX.INI");
  EXPECT_THROW(WriteStarterConfiguration(files, console, "C:\\OTRA"), PlatformError);
  EXPECT_THROW(WriteStarterConfiguration(files, console, "C:\\NADA"), PlatformError);
  EXPECT_FALSE(files.HasFile("C:\\NADA\\QUORBIX.INI"));

  // One that appears while the file is written, as another --init's would, stays too.
  files.AddDirectory("C:\\CARRERA");
  // The name is still free when writing starts, so this refusal comes from NameTaken, rethrown as
  // PlatformError.
  files.onNewFileCommit = [&] { files.AddFile("C:\\CARRERA\\QUORBIX.INI", "the other's"); };
  EXPECT_THROW(WriteStarterConfiguration(files, console, "C:\\CARRERA"), PlatformError);
  EXPECT_EQ(files.Contents("C:\\CARRERA\\QUORBIX.INI"), "the other's");
}

TEST(StarterConfigurationTest, AFolderWithoutANameGetsOne) {
  MemoryFileSystem files;
  RecordingConsole console;
  files.AddDirectory("C:\\");
  WriteStarterConfiguration(files, console, "C:\\");
  // A root yields an empty folder name, which selects the fallback.
  EXPECT_NE(files.Contents("C:\\QUORBIX.INI").find("\r\nNOMPARTIDA=Mi_partida\r\n"),
            std::string::npos);
}

// In English the comments are English and fit as well; the data (keys, section headers, the
// rectangles) is the same, so the template reads back the same.
TEST(StarterConfigurationTest, InEnglishOnlyTheWordsChange) {
  const std::vector<std::string> spanish = StarterConfigurationLines("ORION");
  UseLanguage(*FindLanguage("EN"));
  const std::vector<std::string> english = StarterConfigurationLines("ORION");
  const std::vector<std::string> longName = StarterConfigurationLines(std::string(120, 'N'));
  // Texts are looked up when the lines are built, so the language can go back now, before an
  // assertion can leave the test early.
  UseLanguage(SourceLanguage());
  ASSERT_EQ(english.size(), spanish.size());
  // The last line is the text of [COMENTARIOS], the players' to read.
  for (std::size_t k = 0; k + 1 < english.size(); ++k) {
    if (!spanish[k].starts_with(";")) {
      EXPECT_EQ(english[k], spanish[k]);
    }
    // The cast matters where char is signed: a byte such as 0xC3 would be negative and pass.
    for (const char c : english[k]) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << english[k];
  }
  EXPECT_EQ(english[0],
            "; QUORBIX.INI written by quorbix --init: edit it and save it in UTF-8 or CP850.");
  EXPECT_EQ(english.back(), "A sector is completed with 10 planets of the same race.");
  // "; RAZA1=Fed" is 11 characters, padded with three blanks to column 14.
  EXPECT_NE(std::find(english.begin(), english.end(), "; RAZA1=Fed   the Solar Federation"),
            english.end());
  for (const std::string& line : longName) EXPECT_LE(line.size(), kFieldWidth) << line;
  ConfigurationRun run(Joined(english));
  ASSERT_EQ(run.status, 0) << run.console.Text();
  EXPECT_EQ(run.sectors.rectangleCount, 12);
  EXPECT_EQ(run.settings.planetsToComplete, 10);
}

}  // namespace
}  // namespace quorbix

// The bundled example game end to end: the report files and the console bytes in colour mode
// must stay exactly those committed under tests/golden/example_game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_executable.h"
#include "testing/golden_files.h"

namespace quorbix::e2e {
namespace {

const std::filesystem::path kSourceDir = QUORBIX_SOURCE_DIR;
const std::string kGolden = "tests/golden/example_game/";
using testing::ExpectGoldenFile;

// A copy of examples/game in a temporary directory, so that runs never write into the sources.
struct ExampleGame {
  ExampleGame() {
    std::filesystem::copy(kSourceDir / "examples" / "game", dir.path() / "game");
    std::filesystem::remove(dir.path() / "game" / "RESULT.TXT");
    std::filesystem::remove(dir.path() / "game" / "RESULT.HTM");
  }
  TempDirectory dir;
};

TEST(ExampleGameEndToEnd, TextReport) {
  ExampleGame game;
  const RunResult result = RunQuorbix({"game"}, game.dir.path());
  EXPECT_EQ(result.status, 0);
  ExpectGoldenFile(ReadFile(game.dir.path() / "game" / "RESULT.TXT"), kGolden + "RESULT.TXT");
  ExpectGoldenFile(result.output, kGolden + "console_text.ansi");
}

TEST(ExampleGameEndToEnd, HtmlReport) {
  ExampleGame game;
  const RunResult result = RunQuorbix({"game", "/html"}, game.dir.path());
  EXPECT_EQ(result.status, 0);
  ExpectGoldenFile(ReadFile(game.dir.path() / "game" / "RESULT.HTM"), kGolden + "RESULT.HTM");
  ExpectGoldenFile(result.output, kGolden + "console_html.ansi");
}

TEST(ExampleGameEndToEnd, AFailedReportLeavesThePreviousOneAndNoTemporaryFile) {
  ExampleGame game;
  ASSERT_EQ(RunQuorbix({"game"}, game.dir.path()).status, 0);
  const std::string previous = ReadFile(game.dir.path() / "game" / "RESULT.TXT");
  // A planet id outside the star map ends the census with error 99 before any report.
  std::string planets = ReadFile(game.dir.path() / "game" / "PDATA1.DAT");
  planets[4] = '\xf6';
  planets[5] = '\x01';
  WriteFile(game.dir.path() / "game" / "PDATA1.DAT", planets);
  const RunResult failed = RunQuorbix({"game", "/NP=Otra"}, game.dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(failed.status, 99);
  EXPECT_TRUE(failed.output.ends_with("Error 099\nSe ha producido un error no previsto\n" +
                                      std::string(68, '-') + "\n"));
  EXPECT_EQ(ReadFile(game.dir.path() / "game" / "RESULT.TXT"), previous);
  // Temporary reports begin with "." on POSIX and "~" on Windows.
  for (const auto& entry : std::filesystem::directory_iterator(game.dir.path() / "game")) {
    const char first = entry.path().filename().string().front();
    EXPECT_TRUE(first != '.' && first != '~') << entry.path();
  }
}

}  // namespace
}  // namespace quorbix::e2e

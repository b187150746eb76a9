// From a folder of turn files to a first report: --init writes QUORBIX.INI, a run reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_executable.h"
#include "testing/golden_files.h"

namespace quorbix::e2e {
namespace {

const std::filesystem::path kSourceDir = QUORBIX_SOURCE_DIR;

// The numbers of the report's "Total" row.
std::vector<std::string> TotalRow(const std::string& report) {
  const std::size_t start = report.find("= Total");
  EXPECT_NE(start, std::string::npos) << report;
  std::istringstream row(report.substr(start + 7, report.find('\n', start) - start - 7));
  std::vector<std::string> words;
  for (std::string word; row >> word;) {
    if (word != "=") words.push_back(word);
  }
  return words;
}

TEST(StarterConfigurationEndToEnd, InitThenARunOnTheTurnFiles) {
  TempDirectory dir;
  const std::filesystem::path game = dir.path() / "orion";
  std::filesystem::create_directory(game);
  for (const auto& entry : std::filesystem::directory_iterator(kSourceDir / "examples" / "game")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("PDATA") || name.starts_with("GEN") || name == "XYPLAN.DAT")
      std::filesystem::copy_file(entry.path(), game / name);
  }

  const RunResult init = RunQuorbix({"--init", "orion"}, dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(init.status, 0);
  EXPECT_EQ(init.errors, "");
  EXPECT_NE(init.output.find("QUORBIX.INI: la partida orion, 12 sectores"), std::string::npos)
      << init.output;
  const std::string written = ReadFile(game / "QUORBIX.INI");
  EXPECT_NE(written.find("\r\nNOMPARTIDA=orion\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\r\nNUMPLAN=10\r\n"), std::string::npos) << written;

  // The template runs as it is, with neither error nor warning; its grid covers the whole map
  // once, so every owned planet is counted once, as the example game's own sectors count them.
  const RunResult run = RunQuorbix({"orion"}, dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output.find("Aviso"), std::string::npos) << run.output;
  EXPECT_EQ(TotalRow(ReadFile(game / "RESULT.TXT")),
            TotalRow(testing::ReadSourceFile("tests/golden/example_game/RESULT.TXT")));

  // A second --init, or one on a folder that is not there, writes nothing.
  WriteFile(game / "QUORBIX.INI", "mine");
  const RunResult again = RunQuorbix({"--init", "orion"}, dir.path());
  EXPECT_EQ(again.status, 99);
  EXPECT_EQ(ReadFile(game / "QUORBIX.INI"), "mine");
  EXPECT_NE(again.errors.find("QUORBIX.INI ya existe y no se sobrescribe"), std::string::npos)
      << again.errors;
  const RunResult missing = RunQuorbix({"--init", "nada"}, dir.path());
  EXPECT_EQ(missing.status, 99);
  EXPECT_NE(missing.errors.find("no existe el directorio"), std::string::npos) << missing.errors;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nada"));
}

#ifndef _WIN32
// Two --init runs at once on one folder, 200 times: exactly one writes the file each time, and
// the other leaves it as the first wrote it. (Wine does not start two processes at once from
// two threads; the Windows host's file system test makes a name taken meanwhile instead.)
TEST(StarterConfigurationEndToEnd, OfTwoAtOnceExactlyOneWrites) {
  TempDirectory dir;
  const std::filesystem::path game = dir.path() / "orion";
  std::filesystem::create_directory(game);
  const auto init = [&] { return RunQuorbix({"--init", "orion"}, dir.path()); };
  for (int trial = 0; trial < 200; ++trial) {
    std::future<RunResult> first = std::async(std::launch::async, init);
    const RunResult second = init();
    const RunResult other = first.get();
    ASSERT_EQ((other.status == 0) + (second.status == 0), 1)
        << "trial " << trial << ": " << other.errors << second.errors;
    EXPECT_EQ(other.status + second.status, 99);
    EXPECT_EQ(ReadFile(game / "QUORBIX.INI").find("\r\nNOMPARTIDA=orion\r\n") != std::string::npos,
              true);
    std::filesystem::remove(game / "QUORBIX.INI");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game), {}), 0);
}

// A link in the file's place, dangling or not, is refused and never followed: nothing is
// made where it points, nor is the file it names changed.
TEST(StarterConfigurationEndToEnd, ALinkInTheFilesPlaceIsRefused) {
  TempDirectory dir;
  const std::filesystem::path game = dir.path() / "orion";
  const std::filesystem::path elsewhere = dir.path() / "elsewhere";
  std::filesystem::create_directory(game);
  std::filesystem::create_directory(elsewhere);
  std::filesystem::create_symlink(elsewhere / "planted.ini", game / "QUORBIX.INI");
  const RunResult dangling = RunQuorbix({"--init", "orion"}, dir.path());
  EXPECT_EQ(dangling.status, 99);
  EXPECT_NE(dangling.errors.find("QUORBIX.INI ya existe y no se sobrescribe"), std::string::npos)
      << dangling.errors;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(elsewhere / "planted.ini")));

  WriteFile(elsewhere / "planted.ini", "theirs");
  EXPECT_EQ(RunQuorbix({"--init", "orion"}, dir.path()).status, 99);
  EXPECT_EQ(ReadFile(elsewhere / "planted.ini"), "theirs");
  EXPECT_TRUE(std::filesystem::is_symlink(game / "QUORBIX.INI"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game), {}), 1);
}
#endif

// A folder with a blank would be a configuration no run can use: the run's directory ends at
// the blank. It is refused, and nothing is written.
TEST(StarterConfigurationEndToEnd, AFolderWithABlankIsRefused) {
  TempDirectory dir;
  std::filesystem::create_directory(dir.path() / "mis partidas");
  const RunResult init = RunQuorbix({"--init", "mis partidas"}, dir.path());
  EXPECT_EQ(init.status, 99);
  EXPECT_NE(init.errors.find("quorbix: --init toma un solo directorio, sin espacios: quorbix "
                             "--init DirUnpack\n"),
            std::string::npos)
      << init.errors;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "mis partidas"));
}

}  // namespace
}  // namespace quorbix::e2e

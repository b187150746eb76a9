// From a folder of turn files to a first report: --init writes QUORBIX.INI, a run reads it.
#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
}  // namespace quorbix::e2e

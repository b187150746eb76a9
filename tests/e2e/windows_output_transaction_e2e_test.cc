// A run's outputs as one transaction on Windows: an output that another program holds open (a
// history or census in a spreadsheet) leaves every output as it was, and says why; two runs
// writing to one folder take turns; files a killed run left are removed by the next.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "e2e/run_executable.h"

namespace quorbix::e2e {
namespace {

namespace fs = std::filesystem;

// The example game as `folder`, without the reports a run of the example itself may have left.
void CopyExampleGame(const fs::path& folder) {
  fs::copy(fs::path(QUORBIX_SOURCE_DIR) / "examples" / "game", folder);
  for (const char* report : {"RESULT.TXT", "RESULT.HTM", "RESULT.CSV", "RESULT.SVG"})
    fs::remove(folder / report);
}

TEST(WindowsOutputTransaction, AnOutputOpenInAnotherProgramLeavesEveryOutputOld) {
  TempDirectory dir;
  CopyExampleGame(dir.path() / "game");
  ASSERT_EQ(RunQuorbix({"game", "/NP=Uno", "/CSV", "/SVG"}, dir.path()).status, 0);
  const std::string report = ReadFile(dir.path() / "game" / "RESULT.TXT");
  const std::string picture = ReadFile(dir.path() / "game" / "RESULT.SVG");

  // Opened as a spreadsheet opens a file: shared with nobody.
  const HANDLE held = CreateFileW((dir.path() / "game" / "RESULT.SVG").c_str(), GENERIC_READ, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const RunResult run = RunQuorbix({"game", "/NP=Dos", "/CSV", "/SVG"}, dir.path());
  CloseHandle(held);
  EXPECT_EQ(run.status, 99);
  EXPECT_NE(run.errors.find("RESULT.SVG: el archivo está abierto en otro programa"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(ReadFile(dir.path() / "game" / "RESULT.TXT"), report);
  EXPECT_EQ(ReadFile(dir.path() / "game" / "RESULT.SVG"), picture);
  for (const auto& entry : fs::directory_iterator(dir.path() / "game")) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("~QRB") || name.starts_with(".quorbix")) << name;
  }
}

TEST(WindowsOutputTransaction, AFolderAnotherRunWritesToIsWaitedForABoundedTime) {
  TempDirectory dir;
  CopyExampleGame(dir.path() / "game");
  // The lock as another run holds it.
  const HANDLE held =
      CreateFileW((dir.path() / "game" / ".quorbix-lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const RunResult refused = RunQuorbix({"game"}, dir.path(), {{"QUORBIX_LOCK_WAIT", "0.2"}});
  CloseHandle(held);
  EXPECT_EQ(refused.status, 99);
  EXPECT_NE(refused.errors.find("tiene el cerrojo GAME\\.quorbix-lock"), std::string::npos)
      << refused.errors;
  EXPECT_FALSE(fs::exists(dir.path() / "game" / "RESULT.TXT"));
  EXPECT_EQ(RunQuorbix({"game"}, dir.path()).status, 0);
  EXPECT_FALSE(fs::exists(dir.path() / "game" / ".quorbix-lock"));
}

// The lock as one real run holds it keeps out another: run A holds the game folder's lock while
// it waits for that of its history's folder, which the test holds; run B, writing to the game
// folder only, waits for A and gives up.
TEST(WindowsOutputTransaction, TwoRunsOnOneFolderTakeTurns) {
  TempDirectory dir;
  CopyExampleGame(dir.path() / "game");
  fs::create_directory(dir.path() / "zz");
  const HANDLE held =
      CreateFileW((dir.path() / "zz" / ".quorbix-lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::future<RunResult> a = std::async(std::launch::async, [&] {
    return RunQuorbix({"game", "/HIST=zz\\H.CSV"}, dir.path(), {{"QUORBIX_LOCK_WAIT", "30"}});
  });
  // The game folder's lock file is there once A holds that lock (the folders are locked in the
  // order of their full paths).
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(dir.path() / "game" / ".quorbix-lock") &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const RunResult b = RunQuorbix({"game"}, dir.path(), {{"QUORBIX_LOCK_WAIT", "0.5"}});
  CloseHandle(held);
  const RunResult first = a.get();
  EXPECT_EQ(b.status, 99);
  EXPECT_NE(b.errors.find("tiene el cerrojo GAME\\.quorbix-lock: se esperó 0,5 s"),
            std::string::npos)
      << b.errors;
  EXPECT_EQ(first.status, 0) << first.errors;
  EXPECT_TRUE(fs::exists(dir.path() / "zz" / "H.CSV"));
  EXPECT_FALSE(fs::exists(dir.path() / "game" / ".quorbix-lock"));
}

TEST(WindowsOutputTransaction, FilesAKilledRunLeftAreRemovedByTheNext) {
  TempDirectory dir;
  CopyExampleGame(dir.path() / "game");
  const std::vector<std::string> leftovers = {"~QRB1A2B.TMP", "~QRB1A2B.BAK", "~QRBFFFF.BAK"};
  for (const std::string& name : leftovers) WriteFile(dir.path() / "game" / name, "old");
  // Names of another pattern stay.
  WriteFile(dir.path() / "game" / "~QRB1A2B.TXT", "mine");
  WriteFile(dir.path() / "game" / "~QRB12.BAK", "mine");
  EXPECT_EQ(RunQuorbix({"game"}, dir.path()).status, 0);
  for (const std::string& name : leftovers)
    EXPECT_FALSE(fs::exists(dir.path() / "game" / name)) << name;
  EXPECT_EQ(ReadFile(dir.path() / "game" / "~QRB1A2B.TXT"), "mine");
  EXPECT_EQ(ReadFile(dir.path() / "game" / "~QRB12.BAK"), "mine");
}

// A record in the game's folder that its run did not make (one of an older version naming other
// files, one with a second name, a folder): nothing is touched, and the record is named.
TEST(WindowsOutputTransaction, APlantedRecordTouchesNothing) {
  for (const char* kind : {"old", "two names", "folder"}) {
    TempDirectory dir;
    CopyExampleGame(dir.path() / "game");
    fs::create_directory(dir.path() / "victim");
    WriteFile(dir.path() / "victim" / "a", "the victim's a");
    WriteFile(dir.path() / "victim" / "b", "the victim's b");
    const fs::path record = dir.path() / "game" / ".quorbix-commit";
    if (std::string(kind) == "old") {
      WriteFile(record, std::string("quorbix commit 1\0R\0..\\victim\\b\0..\\victim\\c\0"
                                    "..\\victim\\a\0end\0",
                                    59));
    } else if (std::string(kind) == "two names") {
      fs::create_hard_link(dir.path() / "victim" / "a", record);
    } else {
      fs::create_directory(record);
    }
    const RunResult run = RunQuorbix({"game", "/CSV"}, dir.path());
    EXPECT_EQ(run.status, 99) << kind;
    EXPECT_NE(run.errors.find("registro de un cambio a medias que "), std::string::npos)
        << kind << "\n"
        << run.errors;
    EXPECT_NE(run.errors.find("no se toca nada"), std::string::npos) << kind;
    EXPECT_EQ(ReadFile(dir.path() / "victim" / "a"), "the victim's a") << kind;
    EXPECT_EQ(ReadFile(dir.path() / "victim" / "b"), "the victim's b") << kind;
    EXPECT_FALSE(fs::exists(dir.path() / "game" / "RESULT.TXT")) << kind;
  }
}

}  // namespace
}  // namespace quorbix::e2e

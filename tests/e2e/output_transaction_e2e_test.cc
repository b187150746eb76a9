// A run's outputs as one transaction on a real file system: runs that share an output folder
// take turns, a rename that fails part way or a signal at any moment leaves the outputs all old
// or all new, files a killed run left are removed, and another user's link is not followed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_folders.h"
#include "e2e/run_executable.h"

namespace quorbix::e2e {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSetNames = {"RESULT.TXT", "RESULT.CSV", "RESULT.SVG"};

std::vector<std::string> ReadSet(const fs::path& folder) {
  std::vector<std::string> set;
  for (const std::string& name : kSetNames) {
    set.push_back(fs::exists(folder / name) ? ReadFile(folder / name) : "(none)");
  }
  return set;
}

// Two games, A and B, each writing a report with its census and picture into one folder.
struct SharedOutputs {
  SharedOutputs() {
    MakeGame(dir.path() / "A", "Partida_A", 101);
    MakeGame(dir.path() / "B", "Partida_B", 202);
    fs::create_directory(dir.path() / "out");
    for (const char* game : {"A", "B"}) {
      EXPECT_EQ(RunQuorbix(Arguments(game), dir.path()).status, 0);
      reference.push_back(ReadSet(dir.path() / "out"));
    }
  }
  static std::vector<std::string> Arguments(const std::string& game) {
    return {game, "/R=out\\RESULT.TXT", "/CSV", "/SVG"};
  }
  // Which game's whole set the folder holds: 0 for A, 1 for B, -1 for a mixed set.
  int Holds() const {
    const std::vector<std::string> now = ReadSet(dir.path() / "out");
    for (int game = 0; game < 2; ++game) {
      if (now == reference[game]) return game;
    }
    return -1;
  }
  TempDirectory dir;
  std::vector<std::vector<std::string>> reference;
};

TEST(OutputTransaction, TwentyRunsAtOnceOnOneHistoryKeepEveryTurn) {
  TempDirectory dir;
  constexpr int kRuns = 20;
  for (int run = 0; run < kRuns; ++run)
    MakeGame(dir.path() / ("g" + std::to_string(run)), "P", 301 + run);
  fs::create_directory(dir.path() / "cwd");
  std::vector<std::future<RunResult>> runs;
  for (int run = 0; run < kRuns; ++run) {
    runs.push_back(std::async(std::launch::async, [&, run] {
      return RunQuorbix({"../g" + std::to_string(run), "/HIST=..\\H.CSV"}, dir.path() / "cwd");
    }));
  }
  for (auto& run : runs) EXPECT_EQ(run.get().status, 0);
  std::set<std::string> turns;
  std::istringstream history(ReadFile(dir.path() / "H.CSV"));
  for (std::string line; std::getline(history, line);) turns.insert(line.substr(0, line.find(',')));
  turns.erase("turno");
  EXPECT_EQ(turns.size(), std::size_t{kRuns});
  EXPECT_EQ(OwnFiles(dir.path()), std::vector<std::string>{});
}

TEST(OutputTransaction, TwoRunsWritingOneReportNeverLeaveAMixedSet) {
  SharedOutputs shared;
  for (int trial = 0; trial < 30; ++trial) {
    auto a = std::async(std::launch::async, [&] {
      return RunQuorbix(SharedOutputs::Arguments("A"), shared.dir.path());
    });
    auto b = std::async(std::launch::async, [&] {
      return RunQuorbix(SharedOutputs::Arguments("B"), shared.dir.path());
    });
    EXPECT_EQ(a.get().status, 0);
    EXPECT_EQ(b.get().status, 0);
    ASSERT_NE(shared.Holds(), -1) << "trial " << trial;
  }
  EXPECT_EQ(OwnFiles(shared.dir.path() / "out"), std::vector<std::string>{});
}

TEST(OutputTransaction, AnotherRunsLockIsWaitedForABoundedTimeAndNamed) {
  SharedOutputs shared;
  // The folder locked as another run locks it.
  const int held = open((shared.dir.path() / "out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const RunResult refused =
      RunQuorbix(SharedOutputs::Arguments("A"), shared.dir.path(), {{"QUORBIX_LOCK_WAIT", "0.3"}});
  EXPECT_EQ(refused.status, 99);
  EXPECT_NE(refused.errors.find("tiene el cerrojo de la carpeta out: se esperó 0,3 s"),
            std::string::npos)
      << refused.errors;
  // In English, as every text of the run.
  const RunResult refusedInEnglish =
      RunQuorbix(SharedOutputs::Arguments("A"), shared.dir.path(),
                 {{"QUORBIX_LOCK_WAIT", "0.3"}, {"QUORBIX_IDIOMA", "EN"}});
  EXPECT_EQ(refusedInEnglish.status, 99);
  EXPECT_NE(refusedInEnglish.errors.find("quorbix: another run holds the lock of the folder out: "
                                         "waited 0.3 s for it to finish\n"),
            std::string::npos)
      << refusedInEnglish.errors;
  EXPECT_EQ(shared.Holds(), 1);

  // Let go while the second run waits: it says so once, then finishes.
  auto waiting = std::async(std::launch::async, [&] {
    return RunQuorbix(SharedOutputs::Arguments("A"), shared.dir.path(),
                      {{"QUORBIX_LOCK_WAIT", "20"}});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  close(held);
  const RunResult waited = waiting.get();
  EXPECT_EQ(waited.status, 0);
  EXPECT_EQ(waited.errors, "quorbix: otra ejecución escribe en out: se espera a que termine\n");
  EXPECT_EQ(shared.Holds(), 0);
  EXPECT_EQ(OwnFiles(shared.dir.path() / "out"), std::vector<std::string>{});
}

// An immutable file (FS_IMMUTABLE_FL) refuses to be renamed over even by root: the last output
// put in place fails after the others are.
TEST(OutputTransaction, ARenameThatFailsPartWayPutsTheOldFilesBack) {
  SharedOutputs shared;
  const fs::path picture = shared.dir.path() / "out" / "RESULT.SVG";
  const int fd = open(picture.c_str(), O_RDONLY);
  int flags = 0;
  const bool immutable = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (!immutable) {
    close(fd);
    GTEST_SKIP() << "no immutable files here (needs root and a file system that has them)";
  }
  const RunResult run = RunQuorbix(SharedOutputs::Arguments("A"), shared.dir.path());
  flags &= ~FS_IMMUTABLE_FL;
  ioctl(fd, FS_IOC_SETFLAGS, &flags);
  close(fd);
  EXPECT_EQ(run.status, 99);
  EXPECT_NE(run.errors.find("no se puede sustituir out/RESULT.SVG"), std::string::npos)
      << run.errors;
  EXPECT_EQ(shared.Holds(), 1);
  EXPECT_EQ(OwnFiles(shared.dir.path() / "out"), std::vector<std::string>{});
}

TEST(OutputTransaction, FilesAKilledRunLeftAreRemovedByTheNext) {
  SharedOutputs shared;
  const fs::path out = shared.dir.path() / "out";
  WriteFile(out / ".quorbix-report-Ab12Cd", "half a report");
  WriteFile(out / ".quorbix-backup-Ab12Cd", "an old report");
  EXPECT_EQ(RunQuorbix(SharedOutputs::Arguments("A"), shared.dir.path()).status, 0);
  EXPECT_EQ(OwnFiles(out), std::vector<std::string>{});
  EXPECT_EQ(shared.Holds(), 0);
}

// Signals at random moments of a run: after each, the folder holds one game's whole set and
// none of the program's own files, a SIGKILL's leftovers once the next run has tidied the
// folder (a run that then stops at its damaged history, so that what it found stays to see).
TEST(OutputTransaction, SignalsAtAnyMomentLeaveAWholeSet) {
  SharedOutputs shared;
  const fs::path out = shared.dir.path() / "out";
  WriteFile(out / "BAD.CSV", "not a history\r\n");
  // The delays span a run as long as the quickest of three, so that most signals come during one.
  auto runTime = std::chrono::microseconds::max();
  for (int run = 0; run < 3; ++run) {
    const auto started = std::chrono::steady_clock::now();
    waitpid(Start(SharedOutputs::Arguments("A"), shared.dir.path()), nullptr, 0);
    runTime = std::min(runTime, std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - started));
  }
  std::mt19937 random(20261224);
  std::uniform_int_distribution<long> delay(0, runTime.count());
  int killed = 0;
  int recovered = 0;  // commits a SIGKILL cut short, finished by the next run
  int game = 0;
  for (const int signalNumber : {SIGTERM, SIGINT, SIGKILL}) {
    for (int trial = 0; trial < 120; ++trial) {
      game = 1 - game;
      const pid_t pid = Start(SharedOutputs::Arguments(game == 0 ? "A" : "B"), shared.dir.path());
      std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
      kill(pid, signalNumber);
      int status = 0;
      waitpid(pid, &status, 0);
      killed += WIFSIGNALED(status) ? 1 : 0;
      if (signalNumber == SIGKILL) {
        std::vector<std::string> tidy = SharedOutputs::Arguments("A");
        tidy.push_back("/HIST=out\\BAD.CSV");
        const RunResult tidied = RunQuorbix(tidy, shared.dir.path());
        EXPECT_NE(tidied.status, 0);
        EXPECT_EQ(tidied.errors.find("no se toca nada"), std::string::npos) << tidied.errors;
        recovered += tidied.errors.find("a medias") != std::string::npos ? 1 : 0;
      }
      ASSERT_NE(shared.Holds(), -1) << "signal " << signalNumber << ", trial " << trial;
      ASSERT_EQ(OwnFiles(out), std::vector<std::string>{})
          << "signal " << signalNumber << ", trial " << trial;
    }
  }
  // Many runs were ended by their signal, not finished before it came.
  EXPECT_GT(killed, 90);
  std::cout << killed << " of 360 runs ended by the signal, " << recovered
            << " commits cut short and finished by the next run, no mixed set\n";
}

// Only root can give a link to another user; elsewhere the test is skipped.
TEST(OutputTransaction, ALinkOfAnotherUserIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give a link to another user";
  TempDirectory dir;
  MakeGame(dir.path() / "game", "P", 1);
  const fs::path victim = dir.path() / "victim.txt";
  WriteFile(victim, "the host's own file\n");
  const fs::path link = dir.path() / "game" / "RESULT.TXT";
  fs::create_symlink(victim, link);
  constexpr uid_t kMember = 4242;
  ASSERT_EQ(lchown(link.c_str(), kMember, kMember), 0);
  const RunResult refused = RunQuorbix({"game"}, dir.path());
  EXPECT_EQ(refused.status, 99);
  EXPECT_NE(refused.errors.find("no se sigue el enlace game/RESULT.TXT: es de 4242"),
            std::string::npos)
      << refused.errors;
  EXPECT_EQ(ReadFile(victim), "the host's own file\n");
  EXPECT_EQ(OwnFiles(dir.path() / "game"), std::vector<std::string>{});

  // The owner of the folder may place links in it.
  ASSERT_EQ(chown((dir.path() / "game").c_str(), kMember, kMember), 0);
  EXPECT_EQ(RunQuorbix({"game"}, dir.path()).status, 0);
  EXPECT_NE(ReadFile(victim), "the host's own file\n");
}

}  // namespace
}  // namespace quorbix::e2e

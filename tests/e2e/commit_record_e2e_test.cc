// The record of a commit on a real file system: a run killed at any rename is finished by the
// next run in its folder however that run names it, and a record planted there (by another
// user, naming other files, of another kind) touches nothing. The outputs are checked under the
// folder's lock, and a folder renamed or a link planted mid-run does not lead a run astray.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_folders.h"
#include "e2e/run_executable.h"
#include "platform/output_commit.h"

namespace quorbix::e2e {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOutputs = {"RESULT.TXT", "RESULT.CSV", "RESULT.SVG", "RESULT.HTML"};
const std::vector<std::string> kArguments = {"/CSV", "/SVG", "/WEB"};

std::vector<std::string> With(std::vector<std::string> first,
                              const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
  std::map<std::string, std::string> bytes;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return bytes;
}

std::vector<std::string> ReadOutputs(const fs::path& folder) {
  std::vector<std::string> set;
  for (const std::string& name : kOutputs)
    set.push_back(fs::exists(folder / name) ? ReadFile(folder / name) : "(none)");
  return set;
}

// The game's name and turn changed in place, so that its next outputs differ from its last.
void NextTurn(const fs::path& game) {
  std::string configuration = ReadFile(game / "QUORBIX.INI");
  const std::size_t at = configuration.find("NOMPARTIDA=");
  configuration.replace(at, configuration.find('\r', at) - at, "NOMPARTIDA=Nueva");
  WriteFile(game / "QUORBIX.INI", configuration);
  std::string turnFile = ReadFile(game / "GEN1.DAT");
  turnFile[153] = static_cast<char>(turnFile[153] + 1);
  WriteFile(game / "GEN1.DAT", turnFile);
}

// Starts the program under strace, which injects `injection` into its renames, without
// waiting; its output to /dev/null.
pid_t StartUnderStrace(const std::string& injection, const std::vector<std::string>& arguments,
                       const fs::path& directory) {
  std::vector<std::string> strings = {"strace",        "-f", "-o",
                                      "/dev/null",     "-e", "inject=rename,renameat:" + injection,
                                      QUORBIX_EXE_PATH};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 1);
    dup2(devNull, 2);
    if (chdir(directory.c_str()) != 0) _exit(127);
    // LeakSanitizer cannot work under a tracer, and would end a sanitized run with status 1.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execvp("strace", argv.data());
    _exit(127);
  }
  return pid;
}

// How the process ended: its exit status, or 128 and the signal that ended it.
int Ended(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // strace ends as its program did, by the same signal.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program killed with SIGKILL at its `when`th rename.
int RunKilledAtRename(const std::vector<std::string>& arguments, const fs::path& directory,
                      int when) {
  return Ended(
      StartUnderStrace("signal=SIGKILL:when=" + std::to_string(when), arguments, directory));
}

bool StraceCanKill() { return std::system("strace -f -o /dev/null true >/dev/null 2>&1") == 0; }

// A run killed at each rename of its commit (the record's and the four outputs'), then the
// next run in the folder: from the same place, from inside the folder as ".", or after a run of
// another game from that game's folder. The set is all old or all new, the other game's files
// are its own, and nothing of the program's is left.
TEST(CommitRecord, ARunKilledAtEachRenameIsFinishedFromAnyFolder) {
  if (!StraceCanKill()) GTEST_SKIP() << "needs strace, allowed to trace";
  enum class Next { kSamePlace, kInsideAsDot, kAfterAnotherGame };
  for (int when = 1; when <= 5; ++when) {
    for (const Next next : {Next::kSamePlace, Next::kInsideAsDot, Next::kAfterAnotherGame}) {
      const std::string which =
          "rename " + std::to_string(when) + ", next run " + std::to_string(static_cast<int>(next));
      TempDirectory dir;
      const fs::path game = dir.path() / "g";
      MakeGame(game, "Vieja", 101);
      ASSERT_EQ(RunQuorbix(With({"g"}, kArguments), dir.path()).status, 0);
      const std::vector<std::string> old = ReadOutputs(game);
      NextTurn(game);
      EXPECT_EQ(RunKilledAtRename(With({"g"}, kArguments), dir.path(), when), 137) << which;
      // The next run stops at a damaged history, once it has tidied the folder: what the
      // recovery left stays to be seen.
      WriteFile(game / "BAD.CSV", "no es un historial\r\n");
      if (next == Next::kAfterAnotherGame) {
        const fs::path other = dir.path() / "h";
        MakeGame(other, "Otra", 303);
        const auto before = FolderBytes(game);
        EXPECT_EQ(RunQuorbix(With({"."}, kArguments), other).status, 0) << which;
        EXPECT_EQ(FolderBytes(game), before) << which;
        EXPECT_EQ(OwnFiles(other), std::vector<std::string>{}) << which;
      }
      const RunResult tidied =
          next == Next::kSamePlace
              ? RunQuorbix(With({"g"}, With(kArguments, {"/HIST=g\\BAD.CSV"})), dir.path())
              : RunQuorbix(With({"."}, With(kArguments, {"/HIST=BAD.CSV"})), game);
      EXPECT_EQ(tidied.status, 8) << which << "\n" << tidied.errors;
      EXPECT_EQ(tidied.errors.find("no se toca nada"), std::string::npos) << tidied.errors;
      const std::vector<std::string> now = ReadOutputs(game);
      if (when == 1) {
        // Killed as its record was put in place: nothing had begun.
        EXPECT_EQ(now, old) << which;
      } else {
        // The record was there: its commit went forward, to the whole new set.
        EXPECT_EQ(RunQuorbix(With({"g"}, kArguments), dir.path()).status, 0);
        EXPECT_EQ(ReadOutputs(game), now) << which;
        EXPECT_NE(now, old) << which;
      }
      EXPECT_EQ(OwnFiles(game), std::vector<std::string>{}) << which;
    }
  }
}

// Starts the program and waits for it at most `limit`; -2 when it was still running (killed).
int RunWithin(const std::vector<std::string>& arguments, const fs::path& directory,
              std::chrono::milliseconds limit) {
  const pid_t pid = Start(arguments, directory);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string IdentityRecord(const fs::path& folder, const std::string& target,
                           const std::string& temporary, const std::string& backup) {
  struct stat status;
  EXPECT_EQ(stat(folder.c_str(), &status), 0);
  CommitRecord record;
  record.folders.push_back(CommitFolder{
      folder.string(), FileIdentity{static_cast<std::uint64_t>(status.st_dev), status.st_ino}});
  record.entries.push_back(CommitEntry{0, target, temporary, backup, true, false});
  record.entries.push_back(CommitEntry{0, "RESULT.CSV", ".quorbix-report-AAAAAA",
                                       ".quorbix-backup-AAAAAA", false, false});
  return EncodeCommitRecord(record);
}

// A record in the game's folder that its run did not make: whatever it names, nothing is
// touched, the run ends as error 99 within a second, and the record is named.
TEST(CommitRecord, APlantedRecordTouchesNothing) {
  const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
      {"an old record naming the victim's files",
       [](const fs::path& dir) {
         WriteFile(
             dir / "g" / ".quorbix-commit",
             std::string("quorbix commit 1\0R\0../victim/b\0../victim/c\0../victim/a\0end\0", 59));
       }},
      {"a whole record naming a file elsewhere",
       [](const fs::path& dir) {
         WriteFile(dir / "g" / ".quorbix-commit",
                   IdentityRecord(dir / "g", "../victim/a", ".quorbix-report-BBBBBB",
                                  ".quorbix-backup-BBBBBB"));
       }},
      {"a whole record naming the game's file",
       [](const fs::path& dir) {
         WriteFile(dir / "g" / ".quorbix-commit",
                   IdentityRecord(dir / "g", "RESULT.TXT", "PDATA1.DAT", ".quorbix-backup-CCCCCC"));
       }},
      {"a whole record of another folder",
       [](const fs::path& dir) {
         WriteFile(dir / "g" / ".quorbix-commit",
                   IdentityRecord(dir / "victim", "a", ".quorbix-report-DDDDDD",
                                  ".quorbix-backup-DDDDDD"));
       }},
      {"a FIFO",
       [](const fs::path& dir) { mkfifo((dir / "g" / ".quorbix-commit").c_str(), 0600); }},
      {"a link to a record",
       [](const fs::path& dir) {
         fs::create_symlink(dir / "victim" / "a", dir / "g" / ".quorbix-commit");
       }},
      {"a record with a second name",
       [](const fs::path& dir) {
         fs::create_hard_link(dir / "victim" / "a", dir / "g" / ".quorbix-commit");
       }},
      {"a folder",
       [](const fs::path& dir) { fs::create_directory(dir / "g" / ".quorbix-commit"); }},
  };
  for (const auto& [name, plant] : cases) {
    TempDirectory dir;
    MakeGame(dir.path() / "g", "P", 1);
    fs::create_directory(dir.path() / "victim");
    for (const char* file : {"a", "b", "c"})
      WriteFile(dir.path() / "victim" / file, std::string("the victim's ") + file);
    plant(dir.path());
    const auto game = FolderBytes(dir.path() / "g");
    const auto victim = FolderBytes(dir.path() / "victim");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(RunWithin({"g"}, dir.path(), std::chrono::seconds(5)), 99) << name;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << name;
    EXPECT_EQ(FolderBytes(dir.path() / "g"), game) << name;
    EXPECT_EQ(FolderBytes(dir.path() / "victim"), victim) << name;
    if (name != "a FIFO") {
      const RunResult run = RunQuorbix({"g"}, dir.path());
      EXPECT_NE(run.errors.find("quorbix: g/.quorbix-commit: registro de un cambio a medias que "),
                std::string::npos)
          << name << "\n"
          << run.errors;
      EXPECT_NE(run.errors.find("no se toca nada"), std::string::npos) << name;
    }
  }
}

// Another user's record in a shared folder (sticky, as /tmp) where the host keeps a history:
// the host's files stay as they are, and the diagnostic names the record's owner. Only root
// can give a file to another user; elsewhere the test is skipped.
TEST(CommitRecord, AnotherUsersRecordInASharedFolderTouchesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give a file to another user";
  TempDirectory dir;
  MakeGame(dir.path() / "g", "P", 1);
  const fs::path shared = dir.path() / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(RunQuorbix({"g", "/HIST=shared\\H.CSV"}, dir.path()).status, 0);
  const fs::path record = shared / ".quorbix-commit";
  WriteFile(record,
            IdentityRecord(shared, "H.CSV", ".quorbix-report-EEEEEE", ".quorbix-backup-EEEEEE"));
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(chown(record.c_str(), kNobody, kNobody), 0);
  const auto game = FolderBytes(dir.path() / "g");
  const auto history = FolderBytes(shared);
  const RunResult run = RunQuorbix({"g", "/HIST=shared\\H.CSV"}, dir.path());
  EXPECT_EQ(run.status, 99);
  EXPECT_NE(run.errors.find("shared/.quorbix-commit: registro de un cambio a medias que no es de "
                            "este usuario (dueño: "),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("65534"), std::string::npos) << run.errors;
  EXPECT_EQ(FolderBytes(dir.path() / "g"), game);
  EXPECT_EQ(FolderBytes(shared), history);
}

// A link to the game's PDATA1.DAT made in the report's place while the run waits for the lock
// is error 6 once the lock is taken: the game's file stays as it was.
TEST(CommitRecord, TheOutputsAreCheckedAgainUnderTheLock) {
  TempDirectory dir;
  MakeGame(dir.path() / "g", "P", 1);
  const fs::path game = dir.path() / "g";
  const std::string planets = ReadFile(game / "PDATA1.DAT");
  const int held = open(game.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  auto waiting = std::async(std::launch::async, [&] {
    return RunQuorbix({"g", "/CSV"}, dir.path(), {{"QUORBIX_LOCK_WAIT", "20"}});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  fs::create_symlink("PDATA1.DAT", game / "RESULT.TXT");
  close(held);
  const RunResult run = waiting.get();
  EXPECT_EQ(run.status, 6) << run.errors;
  EXPECT_EQ(ReadFile(game / "PDATA1.DAT"), planets);
  EXPECT_EQ(OwnFiles(game), std::vector<std::string>{});
}

// The output folder renamed while the run commits: the outputs are put in place in the folder
// where it now is, and no temporary file is left there.
TEST(CommitRecord, AFolderRenamedMidRunKeepsNoLeftovers) {
  if (!StraceCanKill()) GTEST_SKIP() << "needs strace, allowed to trace";
  TempDirectory dir;
  MakeGame(dir.path() / "g", "P", 1);
  fs::create_directory(dir.path() / "out");
  // The first rename (the record's) held back for a second, once the three outputs and the
  // record are written.
  const pid_t pid = StartUnderStrace("delay_enter=1000000:when=1",
                                     {"g", "/R=out\\RESULT.TXT", "/CSV", "/SVG"}, dir.path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (OwnFiles(dir.path() / "out").size() < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(OwnFiles(dir.path() / "out").size(), 4u);
  fs::rename(dir.path() / "out", dir.path() / "moved");
  EXPECT_EQ(Ended(pid), 0);
  for (const char* output : {"RESULT.TXT", "RESULT.CSV", "RESULT.SVG"})
    EXPECT_TRUE(fs::exists(dir.path() / "moved" / output)) << output;
  EXPECT_EQ(OwnFiles(dir.path() / "moved"), std::vector<std::string>{});
}

// A folder part of an output's path that is another user's link, in a folder that user does not
// own, is not followed. Only root can give a link to another user.
TEST(CommitRecord, AnotherUsersLinkInAFolderPartIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give a link to another user";
  TempDirectory dir;
  MakeGame(dir.path() / "g", "P", 1);
  const fs::path shared = dir.path() / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  fs::create_directory(dir.path() / "victim");
  fs::create_directory_symlink(dir.path() / "victim", shared / "sub");
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(lchown((shared / "sub").c_str(), kNobody, kNobody), 0);
  const RunResult run = RunQuorbix({"g", "/R=shared\\sub\\X.TXT"}, dir.path());
  EXPECT_EQ(run.status, 99);
  EXPECT_NE(run.errors.find("no se sigue el enlace"), std::string::npos) << run.errors;
  EXPECT_FALSE(fs::exists(dir.path() / "victim" / "X.TXT"));
  EXPECT_EQ(OwnFiles(dir.path() / "victim"), std::vector<std::string>{});
}

}  // namespace
}  // namespace quorbix::e2e

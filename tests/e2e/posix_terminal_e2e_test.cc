// The real executable with standard output that goes away, is full, or is a terminal that a
// signal interrupts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/run_executable.h"

namespace quorbix::e2e {
namespace {

const std::filesystem::path kExampleGame =
    std::filesystem::path(QUORBIX_SOURCE_DIR) / "examples" / "game";

// Runs the program on `game` in `directory` with standard output on `outputFd`; returns the
// wait status.
pid_t Start(const std::filesystem::path& directory, const std::string& game, int outputFd,
            int closeInChild = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (closeInChild >= 0) close(closeInChild);
  dup2(outputFd, 1);
  const int devNull = open("/dev/null", O_RDWR);
  dup2(devNull, 0);
  dup2(devNull, 2);
  if (chdir(directory.c_str()) != 0) _exit(127);
  char* argv[] = {const_cast<char*>(QUORBIX_EXE_PATH), const_cast<char*>(game.c_str()), nullptr};
  char* envp[] = {const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
  execve(argv[0], argv, envp);
  _exit(127);
}

int Wait(pid_t pid) {
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  return status;
}

// A pipe whose reader has gone, and a full device: the console's output ends quietly and the
// run's own status stands, 0 with a complete report or the status of its error.
TEST(ConsoleThatGoesAway, TheRunsStatusStands) {
  TempDirectory dir;
  std::filesystem::copy(kExampleGame, dir.path() / "game");
  std::filesystem::create_directory(dir.path() / "empty");
  const std::string golden =
      ReadFile(std::filesystem::path(QUORBIX_SOURCE_DIR) / "tests/golden/example_game/RESULT.TXT");
  const std::filesystem::path report = dir.path() / "game" / "RESULT.TXT";
  for (const auto& [game, expected] : {std::pair{"game", 0}, std::pair{"empty", 1}}) {
    std::filesystem::remove(report);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    const int closedPipe = Wait(Start(dir.path(), game, fds[1]));
    close(fds[1]);
    EXPECT_TRUE(WIFEXITED(closedPipe)) << game << ": ended by signal " << WTERMSIG(closedPipe);
    EXPECT_EQ(WEXITSTATUS(closedPipe), expected) << game;
    if (expected == 0) {
      EXPECT_EQ(ReadFile(report), golden);
    }

    std::filesystem::remove(report);
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const int fullDevice = Wait(Start(dir.path(), game, full));
    close(full);
    EXPECT_TRUE(WIFEXITED(fullDevice)) << game;
    EXPECT_EQ(WEXITSTATUS(fullDevice), expected) << game;
    if (expected == 0) {
      EXPECT_EQ(ReadFile(report), golden);
    }
  }
}

std::string ReadAvailable(int fd, std::chrono::milliseconds patience) {
  std::string bytes;
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the slave side is closed
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

// Ctrl-C while the program writes to a terminal in colour: the terminal gets its own colours
// back. The terminal's output is suspended before the program starts, so the
// program is caught in its first console write, and SIGINT comes while it waits there; the
// output is then let go.
TEST(TerminalInterrupted, GetsItsColoursBack) {
  TempDirectory dir;
  std::filesystem::copy(kExampleGame, dir.path() / "game");
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios modes;
  ASSERT_EQ(tcgetattr(slave, &modes), 0);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &modes), 0);
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);

  const pid_t pid = Start(dir.path(), "game", slave, master);
  // Until the program waits in its write: nothing reaches the terminal meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(ReadAvailable(master, std::chrono::milliseconds(50)), "");
  ASSERT_EQ(kill(pid, SIGINT), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(tcflow(slave, TCOON), 0);
  close(slave);
  const std::string received = ReadAvailable(master, std::chrono::milliseconds(2000));
  const int status = Wait(pid);
  close(master);

  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
  ASSERT_GE(received.size(), kReset.size()) << "nothing reached the terminal";
  EXPECT_EQ(received.substr(received.size() - kReset.size()), kReset)
      << "the terminal's last bytes: "
      << received.substr(received.size() > 80 ? received.size() - 80 : 0);
}

// A hangup while the program runs under nohup, which starts it with SIGHUP ignored: the program
// keeps that setting and finishes its run. Started without it, the same hangup ends the run, so
// that the signal is known to come while the program runs: it waits for the folder's lock,
// which the test holds until the hangup has been sent.
TEST(TerminalHungUp, ARunThatInheritsAnIgnoredHangupFinishes) {
  const std::string golden =
      ReadFile(std::filesystem::path(QUORBIX_SOURCE_DIR) / "tests/golden/example_game/RESULT.TXT");
  for (const bool ignored : {true, false}) {
    TempDirectory dir;
    const std::filesystem::path game = dir.path() / "game";
    std::filesystem::copy(kExampleGame, game);
    std::filesystem::remove(game / "RESULT.TXT");
    const int held = open(game.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      if (ignored) signal(SIGHUP, SIG_IGN);
      const int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, 0);
      dup2(devNull, 1);
      dup2(errors[1], 2);
      close(errors[0]);
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      char* argv[] = {const_cast<char*>(QUORBIX_EXE_PATH), const_cast<char*>("game"), nullptr};
      char* envp[] = {const_cast<char*>("LC_ALL=C.UTF-8"),
                      const_cast<char*>("QUORBIX_LOCK_WAIT=20"), nullptr};
      execve(argv[0], argv, envp);
      _exit(127);
    }
    close(errors[1]);
    // Once the program says that it waits, it has set up its signals long since.
    std::string said;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (said.find("se espera a que termine") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
      said += ReadAvailable(errors[0], std::chrono::milliseconds(50));
    }
    ASSERT_NE(said.find("se espera a que termine"), std::string::npos) << said;
    ASSERT_EQ(kill(pid, SIGHUP), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    close(held);
    const int status = Wait(pid);
    close(errors[0]);
    if (ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      EXPECT_EQ(ReadFile(game / "RESULT.TXT"), golden);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "status " << status;
      EXPECT_FALSE(std::filesystem::exists(game / "RESULT.TXT"));
    }
  }
}

}  // namespace
}  // namespace quorbix::e2e

#include "host/posix_termination.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/posix_file_system.h"
#include "host/posix_report_writer.h"
#include "testing/posix_test_directory.h"

namespace quorbix {
namespace {

TEST(TerminationHandlers, SignalRemovesTheTemporaryFileAndStillEndsTheProcess) {
  TestDirectory directory;
  directory.AddFile(".quorbix-report-test", "partial");
  const std::string temporary = (directory / ".quorbix-report-test").string();
  EXPECT_EXIT(
      {
        SizeTemporaryFiles(1);
        RegisterTemporaryFile(temporary);
        InstallTerminationHandlers();
        std::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(directory.Entries().empty());
}

// The room comes from the run's outputs, however many: each registered file goes with the
// signal, and one past the room is refused, not dropped.
TEST(TerminationHandlers, EveryRegisteredFileGoesAndNoneIsDroppedPastTheRoom) {
  TestDirectory directory;
  std::vector<std::string> files;
  for (int k = 0; k < 6; ++k) {
    const std::string name = ".quorbix-report-" + std::to_string(k);
    directory.AddFile(name, "partial");
    files.push_back((directory / name).string());
  }
  EXPECT_EXIT(
      {
        SizeTemporaryFiles(2);
        SizeTemporaryFiles(5);
        for (int k = 0; k < 5; ++k) RegisterTemporaryFile(files[k]);
        bool refused = false;
        try {
          RegisterTemporaryFile(files[5]);
        } catch (const std::logic_error&) {
          refused = true;
        }
        if (!refused) std::_Exit(1);
        InstallTerminationHandlers();
        std::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{".quorbix-report-5"});
}

}  // namespace
}  // namespace quorbix

namespace quorbix {
namespace {

class SignalTest : public ::testing::TestWithParam<int> {
 protected:
  TestDirectory directory;
  Cp850Conversion conversion{"UTF-8"};
};

// A signal while the report is half written ends the process by that signal and leaves no
// temporary file; the old report is as it was.
TEST_P(SignalTest, EndsTheProcessAndRemovesTheTemporaryReport) {
  const int signalNumber = GetParam();
  directory.AddFile("result.txt", "old");
  EXPECT_EXIT(
      {
        InstallTerminationHandlers();
        PosixFileSystem fileSystem(conversion);
        auto writer = fileSystem.CreateReportFile("T:\\RESULT.TXT");
        writer->WriteLine("half");
        std::raise(signalNumber);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(signalNumber), "");
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{"result.txt"});
  EXPECT_EQ(directory.Contents("result.txt"), "old");
}

INSTANTIATE_TEST_SUITE_P(EveryTerminatingSignal, SignalTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
                                           SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU));

// A signal that comes between the creation of the temporary file and its registration is held
// back until the file is registered, and then removes it.
TEST_F(SignalTest, ASignalBeforeTheTemporaryFileIsRegisteredStillRemovesIt) {
  EXPECT_EXIT(
      {
        InstallTerminationHandlers();
        testing_hooks::afterTemporaryCreated = [] { std::raise(SIGTERM); };
        PosixFileSystem fileSystem(conversion);
        auto writer = fileSystem.CreateReportFile("T:\\RESULT.TXT");
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(directory.Entries().empty());
}

// Writing to a pipe nobody reads fails with EPIPE instead of ending the process.
TEST(TerminationHandlers, APipeWithoutReaderIsAWriteError) {
  EXPECT_EXIT(
      {
        InstallTerminationHandlers();
        int fds[2];
        if (pipe(fds) != 0) std::_Exit(2);
        close(fds[0]);
        const bool epipe = write(fds[1], "x", 1) < 0 && errno == EPIPE;
        std::_Exit(epipe ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorbix

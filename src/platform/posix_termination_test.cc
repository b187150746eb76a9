/*
 * Checks on disk and by exit status that a termination signal deletes the registered temporary
 * file and still kills the process.
 */
#include "platform/posix_termination.h"

#include <gtest/gtest.h>

#include <csignal>

#include "testing/posix_test_directory.h"

namespace quorbix {
namespace {

TEST(TerminationHandlers, SignalRemovesTheTemporaryFileAndStillEndsTheProcess) {
  TestDirectory directory;
  directory.AddFile(".quorbix-report-test", "partial");
  const std::string temporary = (directory / ".quorbix-report-test").string();
  // The block runs in a child process, so the test survives the signal.
  EXPECT_EXIT(
      {
        RegisterTemporaryFile(temporary);
        InstallTerminationHandlers();
        std::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(directory.Entries().empty());
}

}  // namespace
}  // namespace quorbix

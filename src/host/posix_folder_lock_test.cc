#include "host/posix_folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "host/posix_termination.h"
#include "platform/file_system.h"
#include "testing/posix_test_directory.h"
#include "testing/recording_diagnostics.h"

namespace quorbix {
namespace {

// A second lock of a folder (another open of it, as another run's) waits for the first, then
// is refused naming the lock; once the first goes, it is taken, and no lock file is left.
TEST(PosixFolderLock, ASecondLockOfAFolderIsRefusedAfterTheWaitAndTakenOnceTheFirstGoes) {
  struct Case {
    bool withAFile;
    std::string named;
  };
  const std::string pid = std::to_string(getpid());
  for (const Case& c : {Case{false, "el cerrojo de la carpeta "}, Case{true, "(proceso " + pid}}) {
    TestDirectory directory;
    const std::string folder = directory.root().string();
    testing_hooks::lockWithAFile = c.withAFile;
    SizeTemporaryFiles(TemporaryFilesRegistered() + 2);
    RecordingDiagnostics diagnostics;
    auto first =
        std::make_unique<PosixFolderLock>(folder, "F", std::chrono::milliseconds(0), diagnostics);
    try {
      PosixFolderLock second(folder, "F", std::chrono::milliseconds(50), diagnostics);
      ADD_FAILURE() << "a second lock was taken";
    } catch (const PlatformError& refused) {
      EXPECT_NE(std::string(refused.what()).find(c.named), std::string::npos) << refused.what();
    }
    EXPECT_EQ(diagnostics.lines.size(), 1u);
    first.reset();
    {
      const PosixFolderLock again(folder, "F", std::chrono::milliseconds(0), diagnostics);
      EXPECT_EQ(directory.Entries().size(), c.withAFile ? 1u : 0u);
    }
    EXPECT_EQ(directory.Entries(), std::vector<std::string>{});
  }
  testing_hooks::lockWithAFile = false;
}

}  // namespace
}  // namespace quorbix

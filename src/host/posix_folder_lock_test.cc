#include "host/posix_folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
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

// The lock file replaced between its opening and its lock, as when its holder removes it and a
// third run makes and locks a new one: the lock of the old file, which no longer bears the name,
// is no lock; the run waits for the new file's holder.
std::string lockFile;
int replacedBy = -1;  // the third run's lock file, locked

TEST(PosixFolderLock, ALockFileReplacedBeforeItIsLockedIsNoLock) {
  TestDirectory directory;
  const std::string folder = directory.root().string();
  lockFile = folder + "/" + std::string(kLockFileName);
  testing_hooks::lockWithAFile = true;
  testing_hooks::afterLockFileOpened = [] {
    if (replacedBy >= 0) return;
    unlink(lockFile.c_str());
    replacedBy = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    flock(replacedBy, LOCK_EX);
  };
  SizeTemporaryFiles(TemporaryFilesRegistered() + 2);
  RecordingDiagnostics diagnostics;
  EXPECT_THROW(PosixFolderLock(folder, "F", std::chrono::milliseconds(100), diagnostics),
               PlatformError);
  testing_hooks::afterLockFileOpened = nullptr;
  testing_hooks::lockWithAFile = false;
  ASSERT_GE(replacedBy, 0);
  close(replacedBy);
  replacedBy = -1;
}

}  // namespace
}  // namespace quorbix

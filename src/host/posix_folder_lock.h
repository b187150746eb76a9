// The lock that makes runs writing to one folder take turns: flock() on the folder itself, or
// where the file system cannot lock a directory, on a hidden file in it. The system lets a
// flock() go when its run ends, however it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "platform/diagnostics.h"

namespace quorbix {

inline constexpr std::string_view kLockFileName = ".quorbix-lock";

// The longest wait for another run's lock, from QUORBIX_LOCK_WAIT (see LockWaitFrom).
std::chrono::milliseconds LockWaitFromEnvironment();

class PosixFolderLock {
 public:
  // Takes the lock of `folder` (a host path). While another run holds it, says so once on
  // `diagnostics` (`shownFolder` is the folder as the user reads it, CP850) and waits, up to
  // `wait`; then PlatformError naming the lock file and the run that holds it.
  PosixFolderLock(const std::string& folder, const std::string& shownFolder,
                  std::chrono::milliseconds wait, Diagnostics& diagnostics);
  // Removes a lock file, then lets the lock go: a run that opened the file meanwhile finds,
  // once it has the lock, that its file is no longer the folder's, and takes the lock again.
  ~PosixFolderLock();
  PosixFolderLock(const PosixFolderLock&) = delete;
  PosixFolderLock& operator=(const PosixFolderLock&) = delete;

 private:
  void TakeLockFile(const std::string& folder, const std::string& shownFolder,
                    std::chrono::milliseconds wait, Diagnostics& diagnostics);

  std::string path_;  // the lock file, when there is one
  int fd_ = -1;
};

namespace testing_hooks {
// For tests only: lock with the hidden file, as where folders cannot be locked; and a call
// between the opening of the lock file and its flock(), null in a run.
extern bool lockWithAFile;
extern void (*afterLockFileOpened)();
}  // namespace testing_hooks

}  // namespace quorbix

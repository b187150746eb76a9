#include "host/posix_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "host/lock_wait.h"
#include "host/posix_error.h"
#include "host/posix_termination.h"
#include "platform/file_system.h"

namespace quorbix {

namespace {

int OpenLockFile(const std::string& path) {
  for (;;) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // Another user's lock file in a sticky folder may be closed to writing, or to creating
    // opens (protected_regular): a lock needs no more than reading it.
    if (fd < 0 && (errno == EACCES || errno == EPERM))
      fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) return fd;
    // Removed by its holder between the two opens: create it again.
    if (errno == ENOENT || errno == EINTR) continue;
    ThrowSystemError(Text850("no se puede crear el cerrojo"), path, errno);
  }
}

// The process number the holder wrote into the lock file, as text; empty when it cannot be read.
std::string HolderOf(int fd) {
  char text[16] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return {};
  const std::string holder(text, static_cast<std::size_t>(n));
  return holder.substr(0, holder.find_first_of(" \n"));
}

bool StillTheFolders(int fd, const std::string& path) {
  struct stat opened;
  struct stat named;
  return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

std::chrono::milliseconds LockWaitFromEnvironment() {
  const char* value = std::getenv("QUORBIX_LOCK_WAIT");
  return LockWaitFrom(value != nullptr ? value : "");
}

PosixFolderLock::PosixFolderLock(const std::string& folder, const std::string& shownFolder,
                                 std::chrono::milliseconds wait, Diagnostics& diagnostics) {
  // The folder itself is locked where the file system lets flock() lock a directory (the local
  // ones do): no file is made, so nothing can be left behind, and a run costs no more.
  fd_ =
      testing_hooks::lockWithAFile ? -1 : open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool unsupported = fd_ < 0;
  const auto tryFolder = [&] {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return LockAttempt::kTaken;
    if (errno == EWOULDBLOCK) return LockAttempt::kBusy;
    unsupported = true;
    return LockAttempt::kUnsupported;
  };
  if (!unsupported) {
    TakeInTurn(tryFolder, shownFolder, wait, diagnostics, [&] {
      close(fd_);
      ThrowPathError(std::string(Text850("otra ejecución tiene el cerrojo de la carpeta")), folder,
                     WaitedText(wait));
    });
    if (!unsupported) return;
    close(fd_);
    fd_ = -1;
  }
  TakeLockFile(folder, shownFolder, wait, diagnostics);
}

void PosixFolderLock::TakeLockFile(const std::string& folder, const std::string& shownFolder,
                                   std::chrono::milliseconds wait, Diagnostics& diagnostics) {
  path_ = folder + "/" + std::string(kLockFileName);
  int busy = -1;  // the lock file of the run that holds the lock, while this one waits
  const auto tryFile = [&] {
    // From the opening until the file is registered, so that a signal never leaves behind a
    // lock file of this run.
    const TerminationSignalsHeld held;
    if (busy >= 0) close(busy);
    busy = -1;
    const int fd = OpenLockFile(path_);
    if (testing_hooks::afterLockFileOpened != nullptr) testing_hooks::afterLockFileOpened();
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (!StillTheFolders(fd, path_)) {
        close(fd);
        return LockAttempt::kBusy;
      }
      fd_ = fd;
      RegisterTemporaryFile(path_);
      return LockAttempt::kTaken;
    }
    const int error = errno;
    if (error != EWOULDBLOCK) {
      close(fd);
      ThrowSystemError(Text850("no se puede tomar el cerrojo"), path_, error);
    }
    busy = fd;
    return LockAttempt::kBusy;
  };
  TakeInTurn(tryFile, shownFolder, wait, diagnostics, [&] {
    const std::string holder = HolderOf(busy);
    close(busy);
    ThrowPathError(
        holder.empty()
            ? std::string(Text850("otra ejecución tiene el cerrojo"))
            : FormatText(Text850("otra ejecución (proceso {1}) tiene el cerrojo"), {holder}),
        path_, WaitedText(wait));
  });
  // Padded, so that it covers a longer number a killed run left in the file.
  std::string holder = std::to_string(getpid());
  holder.resize(15, ' ');
  holder += '\n';
  [[maybe_unused]] const ssize_t written = pwrite(fd_, holder.data(), holder.size(), 0);
}

PosixFolderLock::~PosixFolderLock() {
  if (!path_.empty()) {
    // Held, so that a signal between the two can neither leave the file nor remove a next
    // run's.
    const TerminationSignalsHeld held;
    unlink(path_.c_str());
    ForgetTemporaryFile(path_);
  }
  close(fd_);
}

namespace testing_hooks {
bool lockWithAFile = false;
void (*afterLockFileOpened)() = nullptr;
}  // namespace testing_hooks

}  // namespace quorbix

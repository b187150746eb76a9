#include "host/posix_new_file.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/message_catalogue.h"
#include "host/posix_error.h"
#include "host/posix_report_writer.h"
#include "host/posix_termination.h"

namespace quorbix {

namespace testing_hooks {
bool newFileByLink = false;
}  // namespace testing_hooks

namespace {

[[noreturn]] void ThrowTaken(const std::string& path) {
  throw NameTaken(FormatText(Text850("{1} ya existe"), {path}));
}

// Gives `temporary` the name `target` unless something bears it. The rename that refuses to
// replace is tried first; a file system without it gets a hard link, which refuses a taken
// name (a link there included, which it does not follow), and the temporary name's removal.
void PutInPlaceReplacingNothing(const std::string& temporary, const std::string& target) {
#ifdef RENAME_NOREPLACE
  if (!testing_hooks::newFileByLink) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      return;
    if (errno == EEXIST) ThrowTaken(target);
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
      ThrowSystemError(Text850("no se puede crear"), target, errno);
  }
#endif
  if (link(temporary.c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) ThrowTaken(target);
    ThrowSystemError(Text850("no se puede crear"), target, errno);
  }
  unlink(temporary.c_str());
}

class PosixNewFileWriter final : public PosixReportWriter {
 public:
  using PosixReportWriter::PosixReportWriter;
  void Commit() override {
    Finish();
    // Held back so that a signal cannot remove the temporary file's name once it is the file's.
    const TerminationSignalsHeld held;
    PutInPlaceReplacingNothing(temporary(), target());
    PutInPlace();
  }
};

}  // namespace

std::unique_ptr<ReportFileWriter> CreatePosixNewFile(const std::string& hostPath, mode_t mode) {
  struct stat status;
  if (lstat(hostPath.c_str(), &status) == 0) ThrowTaken(hostPath);
  if (errno != ENOENT) ThrowSystemError(Text850("no se puede crear"), hostPath, errno);
  SizeTemporaryFiles(TemporaryFilesRegistered() + 1);
  return std::make_unique<PosixNewFileWriter>(ReportTarget{hostPath, std::nullopt}, mode);
}

}  // namespace quorbix

// A report written to a POSIX file system: into a temporary file beside the target, renamed
// over it on Commit, so that a run that fails midway leaves any old report as it was.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace quorbix {

// `hostPath` is the target. A symbolic link is followed to the file it names, which is replaced
// (or created, for a dangling link) while the link stays. A new report gets `mode` (0666 less
// the umask); a replaced one keeps its permission bits. Throws PlatformError when the target is
// not an ordinary file, has no write permission for its owner (whoever runs the program), or
// the temporary file cannot be made.
std::unique_ptr<ReportFileWriter> CreatePosixReportFile(const std::string& hostPath, mode_t mode);

namespace testing_hooks {
// Called between creating the temporary file and registering it, for tests only; null in a run.
extern void (*afterTemporaryCreated)();
}  // namespace testing_hooks

}  // namespace quorbix

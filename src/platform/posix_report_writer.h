// A report written to a POSIX file system: into a temporary file beside the target, renamed
// over it on Commit, so that a run that fails midway leaves any old report as it was.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace quorbix {

// `hostPath` is the target; `mode` the permissions the report gets (0666 less the umask).
// Throws PlatformError when the target is a directory or the temporary file cannot be made.
std::unique_ptr<ReportFileWriter> CreatePosixReportFile(const std::string& hostPath, mode_t mode);

}  // namespace quorbix

// A file that replaces nothing, on a POSIX host: written under a temporary name beside it and
// then given its name by a step that fails when the name is taken, so that two processes making
// the same file at once never both succeed and neither replaces what the other made.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace quorbix {

// A new file at `hostPath` with `mode`; throws NameTaken when anything bears the name, now (a
// symbolic link too, which is not followed) or when the file is put in place.
std::unique_ptr<ReportFileWriter> CreatePosixNewFile(const std::string& hostPath, mode_t mode);

namespace testing_hooks {
// When set, the file is put in place by link() as on a host without renameat2's
// RENAME_NOREPLACE; for tests only.
extern bool newFileByLink;
}  // namespace testing_hooks

}  // namespace quorbix

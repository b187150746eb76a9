// A report written to a Windows file system: into a temporary file beside the target, moved
// over it on Commit, so that a run that fails midway leaves any old report as it was.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace quorbix {

// Throws PlatformError when the target is a directory or the temporary file cannot be made.
std::unique_ptr<ReportFileWriter> CreateWin32ReportFile(const std::wstring& path);

}  // namespace quorbix

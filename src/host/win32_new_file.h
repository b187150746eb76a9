// A file that replaces nothing, on Windows: written under a temporary name beside it and then
// moved to its name by a move that fails when the name is taken, so that two processes making
// the same file at once never both succeed and neither replaces what the other made.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace quorbix {

// A new file at `path`; throws NameTaken when anything bears the name, now (a link or junction
// too, which is not followed) or when the file is put in place.
std::unique_ptr<ReportFileWriter> CreateWin32NewFile(const std::wstring& path);

}  // namespace quorbix

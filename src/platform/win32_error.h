// PlatformError from a failed Windows call.
#pragma once

#include <windows.h>

#include <string>

namespace quorbix {

// Throws PlatformError naming `what`, the path and the error code of the last call.
[[noreturn]] void ThrowLastError(const std::string& what, const std::wstring& path);
[[noreturn]] void ThrowError(const std::string& what, const std::wstring& path, DWORD error);

}  // namespace quorbix

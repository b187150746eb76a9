// PlatformError from a failed Windows call.
#pragma once

#include <windows.h>

#include <string>

namespace quorbix {

// Throws PlatformError with "<what> <path>: <the system's text for the error>", CP850; `what`
// is CP850 already. ThrowLastError takes the error of the last call.
[[noreturn]] void ThrowLastError(const std::string& what, const std::wstring& path);
[[noreturn]] void ThrowError(const std::string& what, const std::wstring& path, DWORD error);

}  // namespace quorbix

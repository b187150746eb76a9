// PlatformError from a failed Windows call.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quorbix {

// A path for a message, CP850: Windows takes "/" as "\", but a message spells each path with
// one separator.
std::string PathText(std::wstring_view path);
std::string PathText(std::string_view cp850Path);

// Throws PlatformError with "<what> <path>: <the system's text for the error>", CP850; `what`
// is CP850 already. ThrowLastError takes the error of the last call.
[[noreturn]] void ThrowLastError(const std::string& what, const std::wstring& path);
[[noreturn]] void ThrowError(const std::string& what, const std::wstring& path, DWORD error);

}  // namespace quorbix

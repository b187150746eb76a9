/*
 * Turns Windows error codes into PlatformError messages.
 */
#include "platform/win32_error.h"

#include "platform/file_system.h"
#include "platform/win32_text.h"

namespace quorbix {

void ThrowError(const std::string& what, const std::wstring& path, DWORD error) {
  throw PlatformError(what + " " + WideToUtf8(path) + ": Windows error " + std::to_string(error));
}

void ThrowLastError(const std::string& what, const std::wstring& path) {
  // Reads the code first, before building the message can overwrite it.
  ThrowError(what, path, GetLastError());
}

}  // namespace quorbix

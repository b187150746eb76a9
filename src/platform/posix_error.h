// PlatformError from a failed POSIX call, in the words the user reads on standard error.
#pragma once

#include <string>
#include <string_view>

namespace quorbix {

// Throws PlatformError with the CP850 text "<what> <host path>: <the system's text for
// `error`>"; `what` is CP850 already, the path and the system's text are in the locale's set.
[[noreturn]] void ThrowSystemError(std::string_view what, const std::string& hostPath, int error);

// Throws PlatformError with "<what> <host path>: <reason>" (`what` and `reason` CP850).
[[noreturn]] void ThrowPathError(std::string_view what, const std::string& hostPath,
                                 std::string_view reason);

}  // namespace quorbix

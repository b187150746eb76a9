// PlatformError from a failed POSIX call, in the words the user reads on standard error.
#pragma once

#include <string>
#include <string_view>

namespace quorbix {

// Throws PlatformError with the CP850 text "<what> <host path>: <the system's text for
// `error`>"; `what` is CP850 already, the path and the system's text are in the locale's set.
[[noreturn]] void ThrowSystemError(std::string_view what, const std::string& hostPath, int error);

// As ThrowSystemError for a file that cannot be created in the directory `hostDirectory`. When
// the directory may not be written (no permission, a read-only file system), as an installed
// example game's may not, the text goes on to say how to run on a copy of it.
[[noreturn]] void ThrowCreateError(std::string_view what, const std::string& hostDirectory,
                                   int error);

// Throws PlatformError with "<what> <host path>: <reason>" (`what` and `reason` CP850).
[[noreturn]] void ThrowPathError(std::string_view what, const std::string& hostPath,
                                 std::string_view reason);

}  // namespace quorbix

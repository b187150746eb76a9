/*
 * Builds the PlatformError messages for failed system calls and refused paths. The host path and
 * the system's text pass through a fresh CP850 conversion, and the caller's own words are joined
 * on as they come.
 */
#include "platform/posix_error.h"

#include <cstring>

#include "platform/file_system.h"
#include "platform/posix_charset.h"

namespace quorbix {

namespace {

// Failures are rare: the conversion is set up for each one.
std::string LocaleToCp850(const std::string& text) {
  Cp850Conversion conversion(LocaleCodeset());
  return conversion.ToCp850(text);
}

}  // namespace

void ThrowSystemError(std::string_view what, const std::string& hostPath, int error) {
  // Only the locale's text is converted; running `what` through as well would encode its accents
  // twice.
  throw PlatformError(std::string(what) + " " +
                      LocaleToCp850(hostPath + ": " + std::strerror(error)));
}

void ThrowPathError(std::string_view what, const std::string& hostPath, std::string_view reason) {
  throw PlatformError(std::string(what) + " " + LocaleToCp850(hostPath) + ": " +
                      std::string(reason));
}

}  // namespace quorbix

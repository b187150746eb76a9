#include "host/posix_error.h"

#include <cerrno>
#include <clocale>
#include <cstring>

#include "base/cp850.h"
#include "host/posix_charset.h"
#include "platform/file_system.h"

namespace quorbix {

namespace {

// Failures are rare: the conversion is set up for each one.
std::string LocaleToCp850(const std::string& text) {
  Cp850Conversion conversion(LocaleCodeset());
  return conversion.ToCp850(text);
}

// The system's text for `error` in the user's language. A run reads no locale files it can do
// without; the character type and the messages are set up here, when a failure needs them.
std::string SystemErrorText(int error) {
  static const bool localeSetUp =
      std::setlocale(LC_CTYPE, "") != nullptr && std::setlocale(LC_MESSAGES, "") != nullptr;
  static_cast<void>(localeSetUp);
  return std::strerror(error);
}

}  // namespace

void ThrowSystemError(std::string_view what, const std::string& hostPath, int error) {
  throw PlatformError(std::string(what) + " " +
                      LocaleToCp850(hostPath + ": " + SystemErrorText(error)));
}

void ThrowCreateError(std::string_view what, const std::string& hostDirectory, int error) {
  if (error != EACCES && error != EPERM && error != EROFS)
    ThrowSystemError(what, hostDirectory, error);
  const std::string name = hostDirectory.substr(hostDirectory.find_last_of('/') + 1);
  throw PlatformError(std::string(what) + " " +
                      LocaleToCp850(hostDirectory + ": " + SystemErrorText(error)) +
                      Cp850("; si la partida no es suya, como la de ejemplo instalada, cópiela "
                            "antes a un directorio suyo: cp -r ")
                          .str() +
                      LocaleToCp850(hostDirectory + " ~/" + (name.empty() ? "partida" : name)));
}

void ThrowPathError(std::string_view what, const std::string& hostPath, std::string_view reason) {
  throw PlatformError(std::string(what) + " " + LocaleToCp850(hostPath) + ": " +
                      std::string(reason));
}

}  // namespace quorbix

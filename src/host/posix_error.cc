#include "host/posix_error.h"

#include <cerrno>
#include <clocale>
#include <cstring>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/utf8_text.h"
#include "host/posix_charset.h"
#include "platform/file_system.h"

namespace quorbix {

namespace {

// Failures are rare: the conversion is set up for each one.
std::string LocaleToCp850(const std::string& text) {
  Cp850Conversion conversion(LocaleCodeset());
  return conversion.ToCp850(text);
}

// The program's own Spanish for the errors a run meets in practice, whatever the locale's
// language (the C locale of a cron job gives English), translated as the program's other texts;
// null for any other.
const char* SpanishErrorText(int error) {
  switch (error) {
    case ENOENT:
      return TextId("no existe el archivo o el directorio");
    case EACCES:
      return TextId("permiso denegado");
    case EPERM:
      return TextId("operación no permitida");
    case EROFS:
      return TextId("sistema de archivos de solo lectura");
    case ENOSPC:
      return TextId("no queda espacio en el dispositivo");
    case EDQUOT:
      return TextId("cuota de disco excedida");
    case EISDIR:
      return TextId("es un directorio");
    case ENOTDIR:
      return TextId("no es un directorio");
    case ENAMETOOLONG:
      return TextId("nombre de archivo demasiado largo");
    case ELOOP:
      return TextId("demasiados niveles de enlaces simbólicos");
    case EEXIST:
      return TextId("el archivo ya existe");
    case EBUSY:
      return TextId("dispositivo o recurso ocupado");
    case EIO:
      return TextId("error de entrada/salida");
    case EMFILE:
      return TextId("demasiados archivos abiertos");
    case ENFILE:
      return TextId("demasiados archivos abiertos en el sistema");
    case ETXTBSY:
      return TextId("archivo de texto ocupado");
    case EXDEV:
      return TextId("enlace entre dispositivos no válido");
    case EFBIG:
      return TextId("archivo demasiado grande");
    default:
      return nullptr;
  }
}

// The system's text for `error` in the user's language. A run reads no locale files it can do
// without; the character type and the messages are set up here, when a failure needs them.
std::string SystemErrorText(int error) {
  static const bool localeSetUp =
      std::setlocale(LC_CTYPE, "") != nullptr && std::setlocale(LC_MESSAGES, "") != nullptr;
  static_cast<void>(localeSetUp);
  return std::strerror(error);
}

// The text for `error` in CP850: the program's, in the language of the run, else the system's.
std::string ErrorText(int error) {
  if (const char* spanish = SpanishErrorText(error)) return TextCp850(spanish);
  return LocaleToCp850(SystemErrorText(error));
}

}  // namespace

void ThrowSystemError(std::string_view what, const std::string& hostPath, int error) {
  throw PlatformError(std::string(what) + " " + LocaleToCp850(hostPath) + ": " + ErrorText(error));
}

void ThrowCreateError(std::string_view what, const std::string& hostDirectory, int error) {
  if (error != EACCES && error != EPERM && error != EROFS)
    ThrowSystemError(what, hostDirectory, error);
  throw PlatformError(FormatText(Text850("{1} {2}: {3}; si la carpeta no es tuya, como la de la "
                                         "partida de ejemplo instalada, copia la partida a una "
                                         "carpeta tuya y da esa"),
                                 {what, LocaleToCp850(hostDirectory), ErrorText(error)}));
}

void ThrowPathError(std::string_view what, const std::string& hostPath, std::string_view reason) {
  throw PlatformError(std::string(what) + " " + LocaleToCp850(hostPath) + ": " +
                      std::string(reason));
}

}  // namespace quorbix

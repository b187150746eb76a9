#include "host/argument_blanks.h"

#include "base/text_helpers.h"

namespace quorbix {

void WarnOfBlanksInArguments(const std::vector<std::string>& arguments, Diagnostics& diagnostics) {
  // After --init, the first argument that follows is the directory.
  const bool init = !arguments.empty() && UpperCase(arguments[0]) == "--INIT";
  const std::size_t directory = init ? 1 : 0;
  for (std::size_t n = 0; n < arguments.size(); ++n) {
    if (arguments[n].find(' ') == std::string::npos) continue;
    const std::string way =
        n == directory ? "entra en el directorio de la partida con cd y da . como directorio"
                       : "en /NP= escribe _ por cada espacio, y en /R= y /M= da rutas sin espacios";
    diagnostics.Report("el argumento \"" + arguments[n] +
                       "\" tiene espacios y se toma como varios: " + way);
  }
}

}  // namespace quorbix

/*
 * Looks through the arguments once and reports each one holding a blank, choosing the advice by
 * position: one text for the directory, another for the rest. Nothing is changed or stopped here.
 */
#include "host/argument_blanks.h"

#include "base/message_catalogue.h"
#include "base/text_helpers.h"

namespace quorbix {

void WarnOfBlanksInArguments(const std::vector<std::string>& arguments, Diagnostics& diagnostics) {
  // After --init, the first argument that follows is the directory.
  const bool init = !arguments.empty() && UpperCase(arguments[0]) == "--INIT";
  // For --init followed by "MI JUEGO", index 1 gets the directory's advice; without --init, index
  // 0 does.
  const std::size_t directory = init ? 1 : 0;
  for (std::size_t n = 0; n < arguments.size(); ++n) {
    if (arguments[n].find(' ') == std::string::npos) continue;
    diagnostics.Report(FormatText(
        n == directory ? Text850("el argumento \"{1}\" tiene espacios y se toma como varios: entra "
                                 "en el directorio de la partida con cd y da . como directorio")
                       : Text850("el argumento \"{1}\" tiene espacios y se toma como varios: en "
                                 "/NP= escribe _ por cada espacio, y en /R= y /M= da rutas sin "
                                 "espacios"),
        {arguments[n]}));
  }
}

}  // namespace quorbix

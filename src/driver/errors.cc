/*
 * Writes error and warning blocks to the console and turns the way a run ends into its exit
 * status. An error is printed first and then thrown as RunEnded, which travels up to
 * RunWithCatchAll; a warning is printed and control goes back to the caller. The block has to come
 * before the throw, since the catching side prints nothing for a RunEnded.
 */
#include "driver/errors.h"

#include <string>
#include <vector>

#include "driver/cp850.h"

namespace quorbix {

namespace {

constexpr std::string_view kSeparator =
    "--------------------------------------------------------------------";

// Texts with accents go through Cp850; the others are plain ASCII, whose bytes are the same in
// both. A code without a case gives no lines, and its block is then two separators.
std::vector<std::string> ErrorLines(int code) {
  switch (code) {
    case kErrorMissingConfiguration:
      return {"Error 001",
              Cp850("No se encontró el archivo QUORBIX.INI en el directorio especificado").str()};
    case kErrorMissingSection:
      return {"Error 002",
              Cp850("Falta alguna sección en QUORBIX.INI. Comprueba que existan ").str(),
              "[Sectores] y [Comentarios]"};
    case kErrorMissingReportDirectory:
      return {"Error 003", "No se encuentra el directorio para almacenar el informe     "};
    case kErrorMissingMap:
      return {"Error 004", "No se encuentra el mapa"};
    case kErrorIncompleteRectangleLine:
      return {"Error 005",
              Cp850("Línea incompleta en la sección [SECTORES] de QUORBIX.INI:").str()};
    case kErrorUnexpected:
      return {"Error 099", "Se ha producido un error no previsto"};
    default:
      return {};
  }
}

std::vector<std::string> WarningLines(int code) {
  switch (code) {
    case kWarningNoGameName:
      return {"Aviso 001:",
              Cp850("No se dió un nombre a la partida. El nombre quedará vacío.          ").str()};
    case kWarningNoPlanetsToComplete:
      return {"Aviso 002:",
              Cp850("No se especificó el número máximo de planetas para completar sector").str()};
    default:
      return {};
  }
}

void WriteBlock(Console& console, const std::vector<std::string>& lines) {
  console.SetColours(kLightGrey, kBlack);
  console.WriteLine(kSeparator);
  for (const std::string& line : lines) console.WriteLine(line);
  console.WriteLine(kSeparator);
}

}  // namespace

void ReportError(RunState& state, int code) {
  WriteBlock(state.console, ErrorLines(code));
  throw RunEnded(code);
}

void ReportWarning(RunState& state, int code) { WriteBlock(state.console, WarningLines(code)); }

// The line is added behind the fixed texts, so it cannot go through ReportError, which takes a
// code alone.
void ReportIncompleteRectangleLine(RunState& state, std::string_view line) {
  std::vector<std::string> lines = ErrorLines(kErrorIncompleteRectangleLine);
  lines.push_back(std::string(line));
  WriteBlock(state.console, lines);
  throw RunEnded(kErrorIncompleteRectangleLine);
}

int RunWithCatchAll(RunState& state, const std::function<void(RunState&)>& body) {
  try {
    try {
      body(state);
      return 0;
    } catch (const RunEnded&) {
      // Passed on untouched; otherwise the handler below would turn status 1, for example, into
      // 99.
      throw;
    } catch (...) {
      // This throws RunEnded(99) in its turn. Handlers of the same try do not catch it, hence the
      // outer try.
      ReportError(state, kErrorUnexpected);
    }
  } catch (const RunEnded& ended) {
    return ended.status();
  } catch (...) {
    // The console itself failed while reporting: the run still ends as error 99.
    return kErrorUnexpected;
  }
}

}  // namespace quorbix

/*
 * Turns error and warning codes into framed console blocks, and whatever ends a run into its exit
 * status. Errors travel as exceptions: the reporting functions throw, RaisedBy reduces what leaves
 * the run's body to an ErrorRaised or to nothing, and RunWithCatchAll writes the block and picks
 * the status. Warnings take no such path; their block is written at once and control returns to
 * the caller. Details of unexpected failures go to the context's diagnostics, while the console
 * shows the general block of error 99.
 */
#include "state/error_blocks.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "platform/file_system.h"

namespace quorbix {

namespace {

constexpr std::string_view kSeparator =
    "--------------------------------------------------------------------";

// Gives the fixed lines of a block, the numbered heading first. A code without a case falls out of
// the switch to the throw at the end, which RunWithCatchAll catches to write error 99 instead, so
// a new code needs its case here.
std::vector<std::string> ErrorLines(ErrorCode code) {
  switch (code) {
    case ErrorCode::kMissingConfiguration:
      return {"Error 001",
              std::string(
                  Text850("No se encontró el archivo QUORBIX.INI en el directorio especificado"))};
    case ErrorCode::kMissingSection:
      return {"Error 002",
              std::string(Text850("Falta alguna sección en QUORBIX.INI. Comprueba que existan ")),
              std::string(Text850("[Sectores] y [Comentarios]"))};
    case ErrorCode::kMissingReportDirectory:
      return {"Error 003",
              std::string(Text850("No se encuentra el directorio para almacenar el informe     "))};
    case ErrorCode::kMissingMap:
      return {"Error 004", std::string(Text850("No se encuentra el mapa"))};
    // The text ends in a colon because the offending line comes below it: raised with "A 10", the
    // block reads "Error 005", this text, "A 10".
    case ErrorCode::kIncompleteRectangleLine:
      return {"Error 005",
              std::string(Text850("Línea incompleta en la sección [SECTORES] de QUORBIX.INI:"))};
    case ErrorCode::kReportReplacesGameFile:
      return {"Error 006",
              std::string(Text850("El informe sustituiría un archivo de la partida:"))};
    case ErrorCode::kDamagedResultFile:
      return {"Error 007", std::string(Text850("Archivo de resultados dañado o de otro jugador:"))};
    case ErrorCode::kDamagedHistory:
      return {"Error 008",
              std::string(Text850("El historial no es de este programa o está dañado:"))};
    case ErrorCode::kWarningInStrictMode:
      return {"Error 009", std::string(Text850("Aviso tratado como error:"))};
    case ErrorCode::kUnexpected:
      return {"Error 099", std::string(Text850("Se ha producido un error no previsto"))};
  }
  throw std::logic_error(
      std::string(Text850("un código de error sin su bloque")));  // each has its case
}

// A code without a case throws here as well, but ReportWarning does not catch it: under
// RunWithCatchAll it ends the run as an internal error.
std::vector<std::string> WarningLines(WarningCode code) {
  switch (code) {
    case WarningCode::kNoGameName:
      return {std::string(Text850("Aviso 001:")),
              std::string(
                  Text850("No se dió un nombre a la partida. El nombre quedará vacío.          "))};
    case WarningCode::kNoPlanetsToComplete:
      return {std::string(Text850("Aviso 002:")),
              std::string(
                  Text850("No se especificó el número máximo de planetas para completar sector"))};
  }
  throw std::logic_error(
      std::string(Text850("un código de aviso sin su bloque")));  // each has its case
}

// The colours are set before the first separator, so the block looks the same whatever was written
// before it; they stay set afterwards.
void WriteBlock(Console& console, const std::vector<std::string>& lines) {
  console.SetColours(kLightGrey, kBlack);
  console.WriteLine(kSeparator);
  for (const std::string& line : lines) console.WriteLine(line);
  console.WriteLine(kSeparator);
}

}  // namespace

void ReportError(ErrorCode code) { throw ErrorRaised(code); }

// ErrorRaised keeps its own copy of `line`, so the view need not outlive the throw.
void ReportErrorWithLine(ErrorCode code, std::string_view line) { throw ErrorRaised(code, line); }

void ReportIncompleteRectangleLine(std::string_view line) {
  ReportErrorWithLine(ErrorCode::kIncompleteRectangleLine, line);
}

void ReportWarning(Console& console, WarningCode code) { WriteBlock(console, WarningLines(code)); }

namespace {

// The error that ended `body`, or nullopt when it returned; RunEnded passes through.
std::optional<ErrorRaised> RaisedBy(RunContext& context, const std::function<void()>& body) {
  // Records the cause and the detail, then stands in an error 99 without an extra line, so that
  // the caller handles both kinds of failure alike.
  const auto unexpected = [&](UnexpectedFailure cause, std::string_view text) {
    context.unexpectedFailure = cause;
    context.diagnostics.Report(text);
    return ErrorRaised(ErrorCode::kUnexpected);
  };
  // Handlers are tried from the top. ErrorRaised and std::bad_alloc derive from std::exception and
  // so must come before its handler, or a raised error would lose its code and end as 99.
  try {
    body();
    return std::nullopt;
  } catch (const ErrorRaised& error) {
    return error;
  } catch (const RunEnded&) {
    // Goes on to RunWithCatchAll, which returns the status it carries and writes no block.
    throw;
  } catch (const LimitExceeded& limit) {
    return unexpected(UnexpectedFailure::kLimit, limit.what());
  } catch (const PlatformError& error) {
    return unexpected(UnexpectedFailure::kInputOutput, error.what());
  } catch (const std::bad_alloc&) {
    return unexpected(UnexpectedFailure::kOther, std::string(Text850("no queda memoria")));
  } catch (const std::exception& error) {
    // The program's own faults say what in Spanish; a library's text is only a detail.
    return unexpected(UnexpectedFailure::kOther,
                      FormatText(Text850("error interno: {1}"), {error.what()}));
  } catch (...) {
    return unexpected(UnexpectedFailure::kOther, std::string(Text850("error interno")));
  }
}

}  // namespace

// The inner try deals only with a code that has no block; the outer one takes RunEnded and
// anything thrown while the failure itself is being reported, so no exception leaves this
// function.
int RunWithCatchAll(Console& console, RunContext& context, const std::function<void()>& body) {
  try {
    const std::optional<ErrorRaised> raised = RaisedBy(context, body);
    if (!raised) return 0;
    ErrorCode code = raised->code();
    std::vector<std::string> lines;
    try {
      lines = ErrorLines(code);
      if (raised->line() != nullptr) lines.push_back(*raised->line());
    } catch (const std::logic_error& fault) {
      // The failure is now the missing block, not the error first raised. `code` changes along
      // with the lines, so that the block shown and the exit status agree; kUnexpected has its
      // case, so the second lookup finds its lines.
      context.unexpectedFailure = UnexpectedFailure::kOther;
      context.diagnostics.Report(FormatText(Text850("error interno: {1}"), {fault.what()}));
      code = ErrorCode::kUnexpected;
      lines = ErrorLines(code);
    }
    WriteBlock(console, lines);
    return ExitStatus(code);
  } catch (const RunEnded& ended) {
    return ended.status();
  } catch (...) {
    // The console itself failed while reporting: the run still ends as error 99.
    return ExitStatus(ErrorCode::kUnexpected);
  }
}

}  // namespace quorbix

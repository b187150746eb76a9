#include "state/error_blocks.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "base/limits.h"

namespace quorbix {

namespace {

constexpr std::string_view kSeparator =
    "--------------------------------------------------------------------";

std::vector<std::string> ErrorLines(ErrorCode code) {
  switch (code) {
    case ErrorCode::kMissingConfiguration:
      return {"Error 001",
              Cp850("No se encontró el archivo QUORBIX.INI en el directorio especificado").str()};
    case ErrorCode::kMissingSection:
      return {"Error 002",
              Cp850("Falta alguna sección en QUORBIX.INI. Comprueba que existan ").str(),
              "[Sectores] y [Comentarios]"};
    case ErrorCode::kMissingReportDirectory:
      return {"Error 003", "No se encuentra el directorio para almacenar el informe     "};
    case ErrorCode::kMissingMap:
      return {"Error 004", "No se encuentra el mapa"};
    case ErrorCode::kIncompleteRectangleLine:
      return {"Error 005",
              Cp850("Línea incompleta en la sección [SECTORES] de QUORBIX.INI:").str()};
    case ErrorCode::kReportReplacesGameFile:
      return {"Error 006", Cp850("El informe sustituiría un archivo de la partida:").str()};
    case ErrorCode::kDamagedResultFile:
      return {"Error 007", Cp850("Archivo de resultados dañado o de otro jugador:").str()};
    case ErrorCode::kDamagedHistory:
      return {"Error 008", Cp850("El historial no es de este programa o está dañado:").str()};
    case ErrorCode::kUnexpected:
      return {"Error 099", "Se ha producido un error no previsto"};
  }
  throw std::logic_error("a code without its block");  // every code has its case
}

std::vector<std::string> WarningLines(WarningCode code) {
  switch (code) {
    case WarningCode::kNoGameName:
      return {"Aviso 001:",
              Cp850("No se dió un nombre a la partida. El nombre quedará vacío.          ").str()};
    case WarningCode::kNoPlanetsToComplete:
      return {"Aviso 002:",
              Cp850("No se especificó el número máximo de planetas para completar sector").str()};
  }
  throw std::logic_error("a code without its block");  // every code has its case
}

void WriteBlock(Console& console, const std::vector<std::string>& lines) {
  console.SetColours(kLightGrey, kBlack);
  console.WriteLine(kSeparator);
  for (const std::string& line : lines) console.WriteLine(line);
  console.WriteLine(kSeparator);
}

}  // namespace

void ReportError(RunState& state, ErrorCode code) {
  WriteBlock(state.console, ErrorLines(code));
  throw RunEnded(ExitStatus(code));
}

void ReportWarning(RunState& state, WarningCode code) {
  WriteBlock(state.console, WarningLines(code));
}

void ReportErrorWithLine(RunState& state, ErrorCode code, std::string_view line) {
  std::vector<std::string> lines = ErrorLines(code);
  lines.push_back(std::string(line));
  WriteBlock(state.console, lines);
  throw RunEnded(ExitStatus(code));
}

void ReportIncompleteRectangleLine(RunState& state, std::string_view line) {
  ReportErrorWithLine(state, ErrorCode::kIncompleteRectangleLine, line);
}

int RunWithCatchAll(RunState& state, const std::function<void(RunState&)>& body) {
  try {
    try {
      body(state);
      return 0;
    } catch (const RunEnded&) {
      throw;
    } catch (const LimitExceeded& limit) {
      state.unexpectedFailure = UnexpectedFailure::kLimit;
      state.diagnostics.Report(limit.what());
      ReportError(state, ErrorCode::kUnexpected);
    } catch (const PlatformError& error) {
      state.unexpectedFailure = UnexpectedFailure::kInputOutput;
      state.diagnostics.Report(error.what());
      ReportError(state, ErrorCode::kUnexpected);
    } catch (const std::exception& error) {
      state.unexpectedFailure = UnexpectedFailure::kOther;
      state.diagnostics.Report(std::string("error interno: ") + error.what());
      ReportError(state, ErrorCode::kUnexpected);
    } catch (...) {
      state.unexpectedFailure = UnexpectedFailure::kOther;
      state.diagnostics.Report("error interno");
      ReportError(state, ErrorCode::kUnexpected);
    }
  } catch (const RunEnded& ended) {
    return ended.status();
  } catch (...) {
    // The console itself failed while reporting: the run still ends as error 99.
    return ExitStatus(ErrorCode::kUnexpected);
  }
}

}  // namespace quorbix

#include "driver/run_sequence.h"

#include <memory>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "base/product.h"
#include "base/text_helpers.h"
#include "config/configuration_file.h"
#include "driver/command_line.h"
#include "driver/output_check.h"
#include "gamedata/planet_census.h"
#include "gamedata/star_map.h"
#include "gamedata/turn_number.h"
#include "report/census_csv.h"
#include "report/census_history.h"
#include "report/html_report.h"
#include "report/star_map_picture.h"
#include "report/text_report.h"
#include "state/error_blocks.h"

namespace quorbix {

namespace {

constexpr std::string_view kConfigurationFileName = "QUORBIX.INI";
constexpr std::string_view kDefaultTextReport = "RESULT.TXT";
constexpr std::string_view kDefaultHtmlReport = "RESULT.HTM";
constexpr std::string_view kDefaultMap = "XYPLAN.DAT";
constexpr std::int16_t kDefaultPlanetsToComplete = 1000;

constexpr const char* kDefaultRaceNames[] = {"",    "Fed", "Liz", "Bir", "Fas", "Pri",
                                             "Cyb", "Cry", "Emp", "Rob", "Reb", "Col"};

// Every output is written in full before any is put in place: one that cannot be created or
// written leaves the others, the report among them, as they were. Outputs still held when this
// goes (the run failed) have their temporary files removed.
class OutputsPutInPlaceTogether {
 public:
  explicit OutputsPutInPlaceTogether(RunState& state) : state_(state) {
    state_.heldOutputs = &held_;
  }
  ~OutputsPutInPlaceTogether() { state_.heldOutputs = nullptr; }
  OutputsPutInPlaceTogether(const OutputsPutInPlaceTogether&) = delete;
  OutputsPutInPlaceTogether& operator=(const OutputsPutInPlaceTogether&) = delete;

  void PutInPlace() {
    state_.heldOutputs = nullptr;
    for (const std::unique_ptr<ReportFileWriter>& output : held_) output->Commit();
  }

 private:
  RunState& state_;
  std::vector<std::unique_ptr<ReportFileWriter>> held_;
};

void WriteRaceNameDefaults(RunState& state) {
  for (int race = 0; race <= kRaceCount; ++race) state.raceNames[race] = kDefaultRaceNames[race];
}

void ShowHelpScreen(Console& console) {
  const std::string rows[] = {
      "",
      "",  // the product label and a blank, below
      "",  // the credits text, below
      "-------------------------------------------------------------------------",
      "Utilidad para VGA Planets para contar los planetas ocupados por",
      "cada raza en una partida de sectores",
      "",
      Cp850("El archivo de configuración de la partida QUORBIX.INI debe estar en el ").str(),
      Cp850("directorio en el que están los turnos unpackeados de todos los jugadores ").str(),
      "",
      "QUORBIX DirUnpack [/NP:np] [/R:res] [/M:mapa] [/P:cmpsec] [/HTML] [/?]",
      "",
      Cp850("   DirUnpack     El directorio en el que están los turnos unpackeados ").str(),
      "   /NP=np        Nombre de la partida. (En vez de espacios, usar '_' )",
      "   /R=res        Archivo en el que se va a guardar el informe",
      "                 Por defecto, RESULT.TXT en el DirUnpack",
      "   /M=mapa       Nombre (y path si es preciso) del mapa.",
      "                 Por defecto, XYPLAN.DAT en DirUnpack",
      Cp850("   /P=comsec     Número de planetas necesario para completar un sector.").str(),
      "   /HTML         Genera el informe en formato HTML en vez de texto",
      "   /?            Muestra esta ayuda",
  };
  for (std::size_t row = 0; row < std::size(rows); ++row) {
    if (row == 1) {
      console.WriteLine(std::string(kProductLabel) + " ");
    } else if (row == 2) {
      console.WriteLine(kCreditsText);
    } else {
      console.WriteLine(rows[row]);
    }
  }
}

void ShowBanner(Console& console, bool closing) {
  const std::string rule = " " + std::string(77, '-');
  console.SetForeground(kLightBlue);
  console.WriteLine(rule);
  console.SetForeground(kLightBlue);
  console.Write(" ");
  console.SetColours(kLightGreen, kBlue);
  console.Write(kProductLabel);
  console.SetForeground(kLightCyan);
  console.WriteLine(" - " + std::string(kCreditsText));
  console.SetColours(kLightBlue, kBlack);
  console.Write(rule);
  if (!closing) {
    console.EndLine();
    return;
  }
  console.SetColours(kLightGrey, kBlack);
  console.WriteLine("  ");
}

void TakeGameDirectory(RunState& state) {
  ArgumentRecord& first = state.arguments.records[1];
  std::string directory = TrimSpaces(first.key);
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  first.key = FixedField(directory);
  state.settings.gameDirectory = TrimSpaces(first.key);
}

void ShowSummaryLine(Console& console, std::string_view label, std::string_view value) {
  console.SetForeground(kWhite);
  console.Write(label);
  console.SetForeground(kLightCyan);
  console.WriteLine(value);
}

void ShowRunSummary(RunState& state) {
  const RunSettings& settings = state.settings;
  Console& console = state.console;
  ShowSummaryLine(console, " Directorio partida: ", TrimSpaces(settings.gameDirectory));
  ShowSummaryLine(console, " Mapa: ", TrimSpaces(settings.mapPath));
  ShowSummaryLine(console, " Resultado: ", TrimSpaces(settings.reportPath));
  ShowSummaryLine(console,
                  " Planetas para completar sector: ", ConsoleNumber(settings.planetsToComplete));
  if (settings.readResultFiles) ShowSummaryLine(console, " Datos: ", "archivos de resultados");
  console.SetForeground(kWhite);
}

// The help forms: DOS's own, and those of today's command-line tools (the tail is upper-cased,
// so any case of them is taken).
bool AsksForHelp(std::string_view tail) {
  return tail.empty() || tail == "/H" || tail == "/?" || tail == "--HELP" || tail == "-H";
}

// Why QUORBIX.INI was not found, on standard error.
void ExplainMissingConfiguration(RunState& state) {
  FileSystem& files = state.fileSystem;
  const std::string& directory = state.settings.gameDirectory;
  const std::string hostDirectory = files.HostPathText(directory);
  if (!files.DirectoryExists(directory)) {
    state.diagnostics.Report("no existe el directorio " + hostDirectory);
  } else {
    state.diagnostics.Report("no hay " + std::string(kConfigurationFileName) + " en " +
                             hostDirectory);
  }
}

void Run(RunState& state) {
  WriteRaceNameDefaults(state);
  const std::string tail = ReadCommandTail(state.commandTail);
  if (tail == "--VERSION") {
    state.console.WriteLine(kProductLabel);
    return;
  }
  state.console.ClearScreen();
  if (AsksForHelp(tail)) {
    ShowHelpScreen(state.console);
    return;
  }
  state.console.ClearScreen();
  ShowBanner(state.console, false);
  SplitCommandLine(state);
  TakeGameDirectory(state);

  RunSettings& settings = state.settings;
  if (!state.fileSystem.FindOrdinaryFile(settings.gameDirectory +
                                         std::string(kConfigurationFileName))) {
    ExplainMissingConfiguration(state);
    ReportError(state, ErrorCode::kMissingConfiguration);
  }
  ReadConfiguration(state);
  SplitCommandLine(state);
  ApplyOptions(state);

  if (settings.gameName.empty()) {
    state.diagnostics.Report(
        "la partida no tiene nombre: se da con /NP=nombre o NOMPARTIDA= en QUORBIX.INI");
    ReportWarning(state, WarningCode::kNoGameName);
  }
  ResolveReportPath(state);
  ResolveCensusPaths(state);
  ResolvePicturePath(state);
  ResolveMapPath(state);
  if (settings.planetsToComplete == 0) {
    state.diagnostics.Report(Cp850("un sector se completa con 1000 planetas: el número se da "
                                   "con /P=número o NUMPLAN= en QUORBIX.INI")
                                 .str());
    ReportWarning(state, WarningCode::kNoPlanetsToComplete);
    settings.planetsToComplete = kDefaultPlanetsToComplete;
  }
  ShowRunSummary(state);

  ReadStarMap(state);
  CountPlanets(state);
  ReadTurnNumber(state);
  CheckOutputsReplaceNoInput(state);
  // Runs that share an output folder take turns from here, before the history is read, until
  // every output is in place.
  const std::unique_ptr<OutputTransaction> transaction =
      state.fileSystem.BeginOutputs(state.outputFiles, state.diagnostics);
  const bool keepsHistory = !settings.historyPath.empty();
  // The history is read before anything is written: one that is refused leaves every file as
  // it was.
  const CensusHistory history = keepsHistory ? ReadCensusHistory(state) : CensusHistory();
  OutputsPutInPlaceTogether outputs(state);
  switch (settings.reportFormat) {
    case ReportFormat::kText:
      WriteTextReport(state);
      break;
    case ReportFormat::kHtml:
      WriteHtmlReport(state);
      break;
  }
  if (settings.writeCensusCsv || keepsHistory) {
    const std::vector<std::string> rows = BuildCensusCsvRows(state);
    if (settings.writeCensusCsv) WriteCensusCsv(state, rows);
    if (keepsHistory) WriteCensusHistory(state, history, rows);
  }
  if (settings.drawStarMap) WriteStarMapPicture(state);
  outputs.PutInPlace();
  transaction->Commit();
  ShowBanner(state.console, true);
}

}  // namespace

namespace {

// A bare file name stands for that file in the game directory.
std::string InGameDirectoryWhenBare(const RunSettings& settings, const std::string& path) {
  if (!TrimSpaces(DirectoryPart(path)).empty()) return path;
  return TrimSpaces(settings.gameDirectory) + TrimSpaces(path);
}

}  // namespace

void ResolveReportPath(RunState& state) {
  RunSettings& settings = state.settings;
  const std::string directory = TrimSpaces(settings.gameDirectory);
  if (TrimSpaces(settings.reportPath).empty()) {
    settings.reportPath =
        directory + std::string(settings.reportFormat == ReportFormat::kHtml ? kDefaultHtmlReport
                                                                             : kDefaultTextReport);
  }
  settings.reportPath = InGameDirectoryWhenBare(settings, settings.reportPath);
  if (settings.reportFormat == ReportFormat::kHtml) {
    settings.reportPath = DirectoryPart(settings.reportPath) + HtmlReportName(settings.reportPath);
  }
  const std::string reportDirectory = DirectoryPart(settings.reportPath);
  if (!state.fileSystem.DirectoryExists(reportDirectory)) {
    state.diagnostics.Report("no existe el directorio del informe " +
                             state.fileSystem.HostPathText(reportDirectory));
    ReportError(state, ErrorCode::kMissingReportDirectory);
  }
  state.outputFiles.push_back(TrimSpaces(settings.reportPath));
}

void ResolveCensusPaths(RunState& state) {
  RunSettings& settings = state.settings;
  if (settings.writeCensusCsv) {
    settings.censusCsvPath = ReportSiblingName(settings.reportPath, "CSV");
    state.outputFiles.push_back(settings.censusCsvPath);
  }
  settings.historyPath = TrimSpaces(settings.historyPath);
  if (settings.historyPath.empty()) return;
  settings.historyPath = InGameDirectoryWhenBare(settings, settings.historyPath);
  // The report's own error 3 is kept for the report: a history that cannot be put where it is
  // named is a file that cannot be written, error 99 with a diagnostic that says why.
  if (FileNamePart(settings.historyPath).empty()) {
    throw PlatformError(settings.historyPath + Cp850(": el historial no nombra un archivo").str());
  }
  if (!state.fileSystem.DirectoryExists(DirectoryPart(settings.historyPath))) {
    throw PlatformError(DirectoryPart(settings.historyPath) +
                        Cp850(": no existe el directorio del historial").str());
  }
  state.outputFiles.push_back(settings.historyPath);
}

void ResolveMapPath(RunState& state) {
  RunSettings& settings = state.settings;
  const std::string directory = TrimSpaces(settings.gameDirectory);
  settings.mapPath = InGameDirectoryWhenBare(settings, settings.mapPath);
  if (TrimSpaces(FileNamePart(TrimSpaces(settings.mapPath))).empty()) {
    settings.mapPath = directory + std::string(kDefaultMap);
  }
  // The map must be found under exactly its given name: a wildcard that matches some other
  // file, or a name the file system reports otherwise, does not pass.
  const std::string wanted = UpperCase(TrimSpaces(settings.mapPath));
  const auto found = state.fileSystem.FindOrdinaryFile(wanted);
  if (!found || *found != FileNamePart(wanted)) {
    state.diagnostics.Report("no se encuentra el mapa " + state.fileSystem.HostPathText(wanted));
    ReportError(state, ErrorCode::kMissingMap);
  }
}

int RunProgram(RunState& state) { return RunWithCatchAll(state, Run); }

}  // namespace quorbix

#include "driver/run_sequence.h"

#include <string>

#include "base/cp850.h"
#include "base/product.h"
#include "base/text_helpers.h"
#include "config/configuration_file.h"
#include "driver/command_line.h"
#include "gamedata/planet_census.h"
#include "gamedata/star_map.h"
#include "gamedata/turn_number.h"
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
  console.SetForeground(kWhite);
}

void Run(RunState& state) {
  WriteRaceNameDefaults(state);
  state.console.ClearScreen();
  const std::string tail = ReadCommandTail(state.commandTail);
  if (tail.empty() || tail == "/H" || tail == "/?") {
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
    ReportError(state, ErrorCode::kMissingConfiguration);
  }
  ReadConfiguration(state);
  SplitCommandLine(state);
  ApplyOptions(state);

  if (settings.gameName.empty()) ReportWarning(state, WarningCode::kNoGameName);
  ResolveReportPath(state);
  ResolvePicturePath(state);
  ResolveMapPath(state);
  if (settings.planetsToComplete == 0) {
    ReportWarning(state, WarningCode::kNoPlanetsToComplete);
    settings.planetsToComplete = kDefaultPlanetsToComplete;
  }
  ShowRunSummary(state);

  ReadStarMap(state);
  CountPlanets(state);
  ReadTurnNumber(state);
  switch (settings.reportFormat) {
    case ReportFormat::kText:
      WriteTextReport(state);
      break;
    case ReportFormat::kHtml:
      WriteHtmlReport(state);
      break;
  }
  if (settings.drawStarMap) WriteStarMapPicture(state);
  ShowBanner(state.console, true);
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
  if (TrimSpaces(DirectoryPart(settings.reportPath)).empty()) {
    settings.reportPath = directory + TrimSpaces(settings.reportPath);
  }
  if (settings.reportFormat == ReportFormat::kHtml) {
    settings.reportPath = DirectoryPart(settings.reportPath) + HtmlReportName(settings.reportPath);
  }
  if (!state.fileSystem.DirectoryExists(DirectoryPart(settings.reportPath))) {
    ReportError(state, ErrorCode::kMissingReportDirectory);
  }
}

void ResolveMapPath(RunState& state) {
  RunSettings& settings = state.settings;
  const std::string directory = TrimSpaces(settings.gameDirectory);
  if (TrimSpaces(DirectoryPart(settings.mapPath)).empty()) {
    settings.mapPath = directory + TrimSpaces(settings.mapPath);
  }
  if (TrimSpaces(FileNamePart(TrimSpaces(settings.mapPath))).empty()) {
    settings.mapPath = directory + std::string(kDefaultMap);
  }
  // The map must be found under exactly its given name: a wildcard that matches some other
  // file, or a name the file system reports otherwise, does not pass.
  const std::string wanted = UpperCase(TrimSpaces(settings.mapPath));
  const auto found = state.fileSystem.FindOrdinaryFile(wanted);
  if (!found || *found != FileNamePart(wanted)) ReportError(state, ErrorCode::kMissingMap);
}

int RunProgram(RunState& state) { return RunWithCatchAll(state, Run); }

}  // namespace quorbix

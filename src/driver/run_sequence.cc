#include "driver/run_sequence.h"

#include <memory>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "base/product.h"
#include "base/text_helpers.h"
#include "config/configuration_file.h"
#include "driver/command_line.h"
#include "driver/full_help.h"
#include "driver/output_check.h"
#include "driver/output_plan.h"
#include "driver/race_name_defaults.h"
#include "driver/starter_configuration.h"
#include "gamedata/planet_census.h"
#include "gamedata/star_map.h"
#include "gamedata/turn_number.h"
#include "report/census_history.h"
#include "report/text_report.h"
#include "state/error_blocks.h"
#include "state/progress.h"

namespace quorbix {

namespace {

constexpr std::string_view kDefaultMap = "XYPLAN.DAT";
constexpr std::int16_t kDefaultPlanetsToComplete = 1000;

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

void ShowSummaryLine(Console& console, std::string_view label, std::string_view value) {
  console.SetForeground(kWhite);
  console.Write(label);
  console.SetForeground(kLightCyan);
  console.WriteLine(value);
}

void ShowRunSummary(Console& console, const RunSettings& settings, const OutputPlan& plan) {
  ShowSummaryLine(console, " Directorio partida: ", TrimSpaces(settings.gameDirectory));
  ShowSummaryLine(console, " Mapa: ", TrimSpaces(settings.mapPath));
  ShowSummaryLine(console, " Resultado: ", plan.outputs.front().path);
  ShowSummaryLine(console,
                  " Planetas para completar sector: ", ConsoleNumber(settings.planetsToComplete));
  if (settings.readResultFiles) ShowSummaryLine(console, " Datos: ", "archivos de resultados");
  console.SetForeground(kWhite);
}

// The progress lines of the configuration's sectors and of the census.
class ConsoleProgress final : public Progress {
 public:
  explicit ConsoleProgress(Console& console) : console_(console) {}
  void SectorsStarted() override { Begin(" Leyendo sectores..."); }
  void RaceCounted(int race) override { console_.Write(ConsoleNumber(race)); }
  // The start of a progress line, the step's name in white and what follows in light cyan.
  void Begin(std::string_view step) {
    console_.SetForeground(kWhite);
    console_.Write(step);
    console_.SetForeground(kLightCyan);
  }

 private:
  Console& console_;
};

// The help forms of DOS (the tail is upper-cased, so "/h" too).
bool AsksForHelp(std::string_view tail) { return tail.empty() || tail == "/H" || tail == "/?"; }

// The words of today's command-line tools, which no DOS tail holds. A shell may leave a blank
// after them (cmd before a redirection): trailing blanks do not count. Returns false for any
// other tail.
bool RunsNewWord(Console& console, RunContext& context, std::string_view tail) {
  const std::string words = TrimTrailingSpaces(tail);
  if (words == "--VERSION") {
    console.WriteLine(kProductLabel);
    return true;
  }
  if (words == "--HELP" || words == "-H") {
    for (const std::string& line : FullHelpLines(OptionTable())) console.WriteLine(line);
    return true;
  }
  constexpr std::string_view kInit = "--INIT";
  if (words == kInit || words.starts_with(std::string(kInit) + " ")) {
    const std::string directory = TrimSpaces(std::string_view(words).substr(kInit.size()));
    if (directory.empty() || directory.find(' ') != std::string::npos) {
      throw PlatformError("--init toma un solo directorio, sin espacios: quorbix --init DirUnpack");
    }
    WriteStarterConfiguration(context.fileSystem, console, directory);
    return true;
  }
  return false;
}

// "/? " or "/H " is a game directory, as on DOS; cmd leaves that blank before a redirection.
void WarnOfBlankAfterHelp(Diagnostics& diagnostics, std::string_view tail) {
  const std::string words = TrimTrailingSpaces(tail);
  if (words.size() == tail.size() || (words != "/?" && words != "/H")) return;
  diagnostics.Report(words + " seguido de un espacio se toma como directorio de la partida; " +
                     "para guardar la ayuda, sin espacio antes de >: quorbix " + words +
                     ">ayuda.txt");
}

// Why QUORBIX.INI was not found, on standard error.
void ExplainMissingConfiguration(RunContext& context, const std::string& directory) {
  FileSystem& files = context.fileSystem;
  const std::string hostDirectory = files.HostPathText(directory);
  if (!files.DirectoryExists(directory)) {
    context.diagnostics.Report("no existe el directorio " + hostDirectory);
  } else {
    context.diagnostics.Report("no hay " + std::string(kConfigurationFileName) + " en " +
                               hostDirectory);
  }
}

// Every output of the plan, written in full before any is put in place. The history is read
// first: one that is refused leaves every file as it was.
void WriteOutputs(Console& console, RunContext& context, const OutputPlan& plan,
                  const ReportInput& input, const std::string& gameDirectory) {
  const std::vector<std::string> paths = plan.Paths();
  const std::unique_ptr<OutputTransaction> transaction =
      context.fileSystem.BeginOutputs(paths, context.diagnostics);
  // Checked again now that no other run of the program writes there: a file may have become a
  // link to the game's, or the game's, while this run waited for the lock.
  CheckOutputsReplaceNoInput(context, plan, gameDirectory);
  for (std::size_t k = 0; k < plan.outputs.size(); ++k) {
    if (plan.outputs[k].kind == OutputKind::kHistory) transaction->KeepOnDisk(k);
  }
  const PlannedOutput* const historyOutput = plan.Find(OutputKind::kHistory);
  const CensusHistory history =
      historyOutput != nullptr ? ReadCensusHistory(context, historyOutput->path) : CensusHistory();
  OutputSources sources{input, history, console};
  for (std::size_t k = 0; k < plan.outputs.size(); ++k) {
    ReportFileWriter* file = nullptr;
    WriteOutput(plan.outputs[k], sources, [&]() -> ReportFileWriter& {
      file = &transaction->Output(k);
      return *file;
    });
    // Written out and closed while the others are written: a waiting output holds no buffer.
    if (file != nullptr) file->Finish();
  }
  transaction->Commit();
}

void Run(Console& console, RunContext& context, std::string_view commandTail,
         const RunObserver& observe) {
  const std::string tail = ReadCommandTail(commandTail);
  if (RunsNewWord(console, context, tail)) return;
  console.ClearScreen();
  if (AsksForHelp(tail)) {
    ShowHelpScreen(console);
    context.diagnostics.Report("la ayuda completa, con todas las opciones: quorbix --help");
    return;
  }
  WarnOfBlankAfterHelp(context.diagnostics, tail);
  console.ClearScreen();
  ShowBanner(console, false);
  const ArgumentTable arguments = SplitCommandLine(commandTail);
  const std::string gameDirectory = GameDirectoryOf(arguments);
  if (!context.fileSystem.FindOrdinaryFile(gameDirectory + std::string(kConfigurationFileName))) {
    ExplainMissingConfiguration(context, gameDirectory);
    ReportError(ErrorCode::kMissingConfiguration);
  }
  Configuration configuration =
      ReadConfigurationShowingProgress(console, context, DefaultSettings(gameDirectory));
  const SectorTable& sectors = configuration.sectors;

  RunSettings& settings = configuration.settings;
  ApplyOptions(arguments, settings, context);
  if (settings.gameName.empty()) {
    context.Warn("la partida no tiene nombre: se da con /NP=nombre o NOMPARTIDA= en QUORBIX.INI");
    ReportWarning(console, WarningCode::kNoGameName);
  }
  const OutputPlan plan = PlanOutputs(context, settings);
  settings.mapPath = ResolveMapPath(context, settings);
  if (settings.planetsToComplete == 0) {
    context.Warn(Cp850("un sector se completa con 1000 planetas: el número se da con /P=número o "
                       "NUMPLAN= en QUORBIX.INI")
                     .str());
    ReportWarning(console, WarningCode::kNoPlanetsToComplete);
    settings.planetsToComplete = kDefaultPlanetsToComplete;
  }
  ShowRunSummary(console, settings, plan);

  const StarMap starMap = ReadStarMapShowingProgress(console, context, settings.mapPath);
  const Census census = TakeCensusShowingProgress(console, context, settings, sectors, starMap);
  CheckOutputsReplaceNoInput(context, plan, settings.gameDirectory);
  const ReportInput input{settings, sectors, configuration.comments, starMap, census};
  if (settings.reportFormat == ReportFormat::kText) WarnOfCutColumns(context, input);
  // A strict run ends on its first warning, before any file is written.
  if (settings.strict && !context.warnings.empty()) {
    ReportErrorWithLine(ErrorCode::kWarningInStrictMode, context.warnings.front());
  }
  WriteOutputs(console, context, plan, input, settings.gameDirectory);
  if (observe) observe(plan, input);
  ShowBanner(console, true);
}

}  // namespace

RunSettings DefaultSettings(const std::string& gameDirectory) {
  RunSettings settings;
  settings.gameDirectory = gameDirectory;
  for (int race = 0; race <= kRaceCount; ++race) settings.raceNames[race] = kDefaultRaceNames[race];
  return settings;
}

Configuration ReadConfigurationShowingProgress(Console& console, RunContext& context,
                                               const RunSettings& defaults) {
  ConsoleProgress progress(console);
  Configuration configuration = ReadConfiguration(context, progress, defaults);
  const SectorTable& sectors = configuration.sectors;
  console.Write("Ok ..." + ConsoleNumber(sectors.highestSector) + "Sectores," +
                ConsoleNumber(sectors.rectangleCount) + "Rectangulos");
  console.EndLine();
  return configuration;
}

StarMap ReadStarMapShowingProgress(Console& console, RunContext& context,
                                   const std::string& mapPath) {
  ConsoleProgress(console).Begin(" Leyendo el mapa...");
  const StarMap starMap = ReadStarMap(context, mapPath);
  console.WriteLine(" Ok");
  return starMap;
}

Census TakeCensusShowingProgress(Console& console, RunContext& context, const RunSettings& settings,
                                 const SectorTable& sectors, const StarMap& starMap) {
  ConsoleProgress progress(console);
  progress.Begin(" Contando planetas...");
  Census census = CountPlanets(context, progress, settings, sectors, starMap);
  console.EndLine();
  // Reading result files, the census took the turn from them.
  if (!settings.readResultFiles)
    census.turn = ReadTurnNumber(context, settings.gameDirectory, census.missingRaces);
  return census;
}

std::string ResolveMapPath(RunContext& context, const RunSettings& settings) {
  const std::string directory = TrimSpaces(settings.gameDirectory);
  std::string path = settings.mapPath;
  if (TrimSpaces(DirectoryPart(path)).empty()) path = directory + TrimSpaces(path);
  if (TrimSpaces(FileNamePart(TrimSpaces(path))).empty())
    path = directory + std::string(kDefaultMap);
  // The map must be found under exactly its given name: a wildcard that matches some other
  // file, or a name the file system reports otherwise, does not pass.
  const std::string wanted = UpperCase(TrimSpaces(path));
  const auto found = context.fileSystem.FindOrdinaryFile(wanted);
  if (!found || *found != FileNamePart(wanted)) {
    context.diagnostics.Report("no se encuentra el mapa " +
                               context.fileSystem.HostPathText(wanted));
    ReportError(ErrorCode::kMissingMap);
  }
  return path;
}

int RunProgram(Console& console, RunContext& context, std::string_view commandTail,
               const RunObserver& observe) {
  return RunWithCatchAll(console, context, [&] { Run(console, context, commandTail, observe); });
}

}  // namespace quorbix

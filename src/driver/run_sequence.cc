#include "driver/run_sequence.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/product.h"
#include "base/text_helpers.h"
#include "config/configuration_file.h"
#include "driver/command_line.h"
#include "driver/full_help.h"
#include "driver/language_choice.h"
#include "driver/output_check.h"
#include "driver/output_plan.h"
#include "driver/page_archive_outputs.h"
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

constexpr std::int16_t kDefaultPlanetsToComplete = 1000;

void ShowHelpScreen(Console& console) {
  const std::string_view rows[] = {
      "",
      "",  // the product label and a blank, below
      "",  // the credits text, below
      "-------------------------------------------------------------------------",
      Text850("Utilidad para VGA Planets para contar los planetas ocupados por"),
      Text850("cada raza en una partida de sectores"),
      "",
      Text850("El archivo de configuración de la partida QUORBIX.INI debe estar en el "),
      Text850("directorio en el que están los turnos unpackeados de todos los jugadores "),
      "",
      Text850("QUORBIX DirUnpack [/NP:np] [/R:res] [/M:mapa] [/P:cmpsec] [/HTML] [/?]"),
      "",
      Text850("   DirUnpack     El directorio en el que están los turnos unpackeados "),
      Text850("   /NP=np        Nombre de la partida. (En vez de espacios, usar '_' )"),
      Text850("   /R=res        Archivo en el que se va a guardar el informe"),
      Text850("                 Por defecto, RESULT.TXT en el DirUnpack"),
      Text850("   /M=mapa       Nombre (y path si es preciso) del mapa."),
      Text850("                 Por defecto, XYPLAN.DAT en DirUnpack"),
      Text850("   /P=comsec     Número de planetas necesario para completar un sector."),
      Text850("   /HTML         Genera el informe en formato HTML en vez de texto"),
      Text850("   /?            Muestra esta ayuda"),
  };
  for (std::size_t row = 0; row < std::size(rows); ++row) {
    if (row == 1) {
      console.WriteLine(std::string(kProductLabel) + " ");
    } else if (row == 2) {
      console.WriteLine(TextCp850(kCreditsText));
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
  console.WriteLine(" - " + TextCp850(kCreditsText));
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
  ShowSummaryLine(console, Text850(" Directorio partida: "), TrimSpaces(settings.gameDirectory));
  ShowSummaryLine(console, Text850(" Mapa: "), TrimSpaces(settings.mapPath));
  ShowSummaryLine(console, Text850(" Resultado: "), plan.outputs.front().path);
  ShowSummaryLine(console, Text850(" Planetas para completar sector: "),
                  ConsoleNumber(settings.planetsToComplete));
  if (settings.readResultFiles)
    ShowSummaryLine(console, Text850(" Datos: "), Text850("archivos de resultados"));
  console.SetForeground(kWhite);
}

// The progress lines of the configuration's sectors and of the census. Told when the settings
// part is read, for the run to take its language before the line of the sectors.
class ConsoleProgress final : public Progress {
 public:
  explicit ConsoleProgress(Console& console, SettingsObserver settingsRead = nullptr)
      : console_(console), settingsRead_(std::move(settingsRead)) {}
  void SectorsStarted(const RunSettings& settings) override {
    if (settingsRead_) settingsRead_(settings);
    Begin(Text850(" Leyendo sectores..."));
  }
  void RaceCounted(int race) override { console_.Write(ConsoleNumber(race)); }
  // The start of a progress line, the step's name in white and what follows in light cyan.
  void Begin(std::string_view step) {
    console_.SetForeground(kWhite);
    console_.Write(step);
    console_.SetForeground(kLightCyan);
  }

 private:
  Console& console_;
  SettingsObserver settingsRead_;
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
    // The folder as typed: the file system finds it in any case, and the messages name it so.
    // `words` upper-cased: the same characters, in the same places, once leading blanks go.
    std::string_view typed = context.typedTail;
    typed.remove_prefix(std::min(typed.find_first_not_of(' '), typed.size()));
    const std::string directory =
        TrimSpaces(typed.substr(kInit.size(), words.size() - kInit.size()));
    if (directory.empty() || directory.find(' ') != std::string::npos) {
      throw PlatformError(std::string(
          Text850("--init toma un solo directorio, sin espacios: quorbix --init DirUnpack")));
    }
    try {
      WriteStarterConfiguration(context.fileSystem, console, directory);
    } catch (const PlatformError& error) {
      throw PlatformError(
          FormatText(Text850("no se escribe el archivo de configuración: {1}"), {error.what()}));
    }
    return true;
  }
  return false;
}

// "/? " or "/H " is a game directory, as on DOS; cmd leaves that blank before a redirection.
void WarnOfBlankAfterHelp(Diagnostics& diagnostics, std::string_view tail) {
  const std::string words = TrimTrailingSpaces(tail);
  if (words.size() == tail.size() || (words != "/?" && words != "/H")) return;
  diagnostics.Report(FormatText(Text850("{1} seguido de un espacio se toma como directorio de la "
                                        "partida; para guardar la ayuda, sin espacio antes de >: "
                                        "quorbix {1}>ayuda.txt"),
                                {words}));
}

// Why QUORBIX.INI was not found, on standard error: the directory as it was typed when it does
// not exist, with a pointer to the words of today's tools for one typed like them.
void ExplainMissingConfiguration(RunContext& context, const ArgumentTable& arguments,
                                 const std::string& directory) {
  const ArgumentRecord& first = arguments.records[1];
  FileSystem& files = context.fileSystem;
  if (!files.DirectoryExists(directory)) {
    context.diagnostics.Report(FormatText(Text850("no existe el directorio {1}"),
                                          {files.HostPathText(TypedGameDirectory(arguments))}));
    // "--hlep", "-v": a word of today's tools mistyped, or one DOS does not have.
    if (first.text.starts_with("--") || first.text.size() == 2) {
      context.diagnostics.Report(FormatText(Text850("{1} no es una opción: la ayuda completa es "
                                                    "quorbix --help, y la versión quorbix "
                                                    "--version"),
                                            {first.text}));
    }
  } else {
    context.diagnostics.Report(FormatText(Text850("no hay {1} en {2}"),
                                          {kConfigurationFileName, files.HostPathText(directory)}));
  }
}

// The folder a file at `path` is created in, as the file system takes the path apart ("\" and
// "/" both separate there), with its separator; empty for a bare name.
std::string CreationFolder(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Every output of the plan, written in full before any is put in place. The history is read
// first: one that is refused leaves every file as it was. An output whose folder does not exist
// (a "/" in a name given in QUORBIX.INI can name one) takes no part in the transaction, which
// could not lock it: its file fails to be created where the run creates it, after the console
// lines before it, as a file fails to be created in a folder that is not there.
void WriteOutputs(Console& console, RunContext& context, const OutputPlan& plan,
                  const ReportInput& input, const std::string& gameDirectory,
                  GameFileFacts& gameFiles) {
  FileSystem& files = context.fileSystem;
  std::vector<std::string> paths;
  std::vector<std::optional<std::size_t>> inTransaction;
  for (const std::string& path : plan.Paths()) {
    const std::string folder = CreationFolder(path);
    const bool folderExists = folder.empty() || files.DirectoryExists(folder);
    inTransaction.push_back(folderExists ? std::optional(paths.size()) : std::nullopt);
    if (folderExists) paths.push_back(path);
  }
  const std::unique_ptr<OutputTransaction> transaction =
      files.BeginOutputs(paths, context.diagnostics);
  // Checked again now that no other run of the program writes there: an output may have become
  // a link to a file of the game while this run waited for the lock.
  CheckOutputsReplaceNoInput(context, plan, gameDirectory, gameFiles);
  for (std::size_t k = 0; k < plan.outputs.size(); ++k) {
    if (plan.outputs[k].kind == OutputKind::kHistory && inTransaction[k])
      transaction->KeepOnDisk(*inTransaction[k]);
  }
  const PlannedOutput* const historyOutput = plan.Find(OutputKind::kHistory);
  const HistoryScan history =
      historyOutput != nullptr ? ScanCensusHistory(context, historyOutput->path, input.census.turn)
                               : HistoryScan();
  OutputSources sources{input, history, plan, context, console};
  for (std::size_t k = 0; k < plan.outputs.size(); ++k) {
    ReportFileWriter* file = nullptr;
    try {
      WriteOutput(plan.outputs[k], sources, [&]() -> ReportFileWriter& {
        if (!inTransaction[k]) {
          const std::string& path = plan.outputs[k].path;
          throw PlatformError(
              FormatText(Text850("no se puede crear {1}: no existe la carpeta {2}"),
                         {files.HostPathText(path), files.HostPathText(CreationFolder(path))}));
        }
        file = &transaction->Output(*inTransaction[k]);
        return *file;
      });
      // Written out and closed while the others are written: a waiting output holds no buffer.
      if (file != nullptr) file->Finish();
    } catch (const PlatformError& error) {
      // The host names the file; the kind of output says which of the run's it is.
      throw PlatformError(FormatText(Text850("no se escribe {1}: {2}"),
                                     {OutputKindName(plan.outputs[k].kind), error.what()}));
    }
  }
  transaction->Commit();
}

void Run(Console& console, RunContext& context, std::string_view commandTail,
         const RunObserver& observe) {
  const std::string tail = ReadCommandTail(commandTail);
  context.typedTail = commandTail;
  // The help and the new words know only the host's language; a run takes the command line's
  // and the game's too once it has read them.
  const LanguageChoice hostLanguage = ChooseLanguage("", "", context.hostLanguage);
  UseLanguage(*hostLanguage.language);
  const auto reportUnknownHostLanguage = [&] {
    if (!hostLanguage.unknownValue.empty())
      context.diagnostics.Report(UnknownLanguageText(hostLanguage.unknownValue));
  };
  if (RunsNewWord(console, context, tail)) {
    reportUnknownHostLanguage();
    return;
  }
  console.ClearScreen();
  if (AsksForHelp(tail)) {
    reportUnknownHostLanguage();
    ShowHelpScreen(console);
    context.diagnostics.Report(
        Text850("la ayuda completa, con todas las opciones: quorbix --help"));
    return;
  }
  WarnOfBlankAfterHelp(context.diagnostics, tail);
  console.ClearScreen();
  // The opening banner waits for the language of the game's settings; an error that comes
  // before them still shows it first.
  bool bannerShown = false;
  const auto showBanner = [&] {
    if (!bannerShown) ShowBanner(console, false);
    bannerShown = true;
  };
  ArgumentTable arguments;
  Configuration configuration;
  try {
    arguments = SplitCommandLine(commandTail);
    const std::string commandLanguage = CommandLineLanguage(arguments);
    UseLanguage(*ChooseLanguage(commandLanguage, "", context.hostLanguage).language);
    const std::string gameDirectory = GameDirectoryOf(arguments);
    WarnOfCutGameDirectory(arguments, context);
    if (!context.fileSystem.FindOrdinaryFile(gameDirectory + std::string(kConfigurationFileName))) {
      showBanner();
      ExplainMissingConfiguration(context, arguments, gameDirectory);
      ReportError(ErrorCode::kMissingConfiguration);
    }
    configuration = ReadConfigurationShowingProgress(
        console, context, DefaultSettings(gameDirectory), [&](const RunSettings& fileSettings) {
          const LanguageChoice language =
              ChooseLanguage(commandLanguage, fileSettings.language, context.hostLanguage);
          UseLanguage(*language.language);
          showBanner();
          if (!language.unknownValue.empty())
            context.Warn(UnknownLanguageText(language.unknownValue));
        });
  } catch (...) {
    showBanner();
    throw;
  }
  const SectorTable& sectors = configuration.sectors;

  RunSettings& settings = configuration.settings;
  ApplyOptions(arguments, settings, context);
  AdviseBackslashes(context, settings);
  if (settings.gameName.empty()) {
    context.Warn(std::string(
        Text850("la partida no tiene nombre: se da con /NP=nombre o NOMPARTIDA= en QUORBIX.INI")));
    ReportWarning(console, WarningCode::kNoGameName);
  }
  OutputPlan plan = PlanOutputs(context, settings);
  for (const std::string& warning : context.fileSystem.OutputSettingsWarnings())
    context.Warn(warning);
  settings.mapPath = ResolveMapPath(context, settings);
  if (settings.planetsToComplete == 0) {
    context.Warn(
        std::string(Text850("un sector se completa con 1000 planetas: el número se da "
                            "con /P=número o NUMPLAN= en QUORBIX.INI")));
    ReportWarning(console, WarningCode::kNoPlanetsToComplete);
    settings.planetsToComplete = kDefaultPlanetsToComplete;
  }
  ShowRunSummary(console, settings, plan);

  const StarMap starMap =
      ReadStarMapShowingProgress(console, context, TestedMapPath(settings.mapPath));
  const Census census = TakeCensusShowingProgress(console, context, settings, sectors, starMap);
  PlanPageArchive(context, plan, census.turn);
  GameFileFacts gameFiles;
  CheckOutputsReplaceNoInput(context, plan, settings.gameDirectory, gameFiles);
  const ReportInput input{settings, sectors, configuration.comments, starMap, census};
  if (settings.reportFormat == ReportFormat::kText) WarnOfCutColumns(context, input);
  // A strict run ends on its first warning, before any file is written.
  if (settings.strict && !context.warnings.empty()) {
    ReportErrorWithLine(ErrorCode::kWarningInStrictMode, context.warnings.front());
  }
  WriteOutputs(console, context, plan, input, settings.gameDirectory, gameFiles);
  if (observe) observe(plan, input);
  ShowBanner(console, true);
}

}  // namespace

RunSettings DefaultSettings(const std::string& gameDirectory) {
  RunSettings settings;
  settings.gameDirectory = gameDirectory;
  // Runs from 0 to 11 inclusive, copying the unused entry 0 too, so that a race number indexes
  // raceNames directly.
  for (int race = 0; race <= kRaceCount; ++race) settings.raceNames[race] = kDefaultRaceNames[race];
  return settings;
}

Configuration ReadConfigurationShowingProgress(Console& console, RunContext& context,
                                               const RunSettings& defaults,
                                               const SettingsObserver& settingsRead) {
  ConsoleProgress progress(console, settingsRead);
  Configuration configuration = ReadConfiguration(context, progress, defaults);
  const SectorTable& sectors = configuration.sectors;
  console.Write("Ok ..." + ConsoleNumber(sectors.highestSector) +
                std::string(Text850("Sectores,")) + ConsoleNumber(sectors.rectangleCount) +
                std::string(Text850("Rectangulos")));
  console.EndLine();
  return configuration;
}

StarMap ReadStarMapShowingProgress(Console& console, RunContext& context,
                                   const std::string& mapPath) {
  ConsoleProgress(console).Begin(Text850(" Leyendo el mapa..."));
  const StarMap starMap = ReadStarMap(context, mapPath);
  console.WriteLine(" Ok");
  return starMap;
}

Census TakeCensusShowingProgress(Console& console, RunContext& context, const RunSettings& settings,
                                 const SectorTable& sectors, const StarMap& starMap) {
  ConsoleProgress progress(console);
  progress.Begin(Text850(" Contando planetas..."));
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
    path = directory + std::string(kStandardMapName);
  // The map must be found under exactly its given name: a wildcard that matches some other
  // file, or a name the file system reports otherwise, does not pass.
  const std::string wanted = TestedMapPath(path);
  const auto found = context.fileSystem.FindOrdinaryFile(wanted);
  if (!found || *found != FileNamePart(wanted)) {
    context.diagnostics.Report(FormatText(
        Text850("no se encuentra el mapa {1}"),
        {context.fileSystem.HostPathText(TypedSpelling(context, wanted, {settings.mapPath}))}));
    ReportError(ErrorCode::kMissingMap);
  }
  return path;
}

std::string TestedMapPath(const std::string& mapPath) { return UpperCase(TrimSpaces(mapPath)); }

// The lambda captures by reference, which holds because the work is done before RunWithCatchAll
// returns the exit status.
int RunProgram(Console& console, RunContext& context, std::string_view commandTail,
               const RunObserver& observe) {
  return RunWithCatchAll(console, context, [&] { Run(console, context, commandTail, observe); });
}

}  // namespace quorbix

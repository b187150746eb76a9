#include "driver/output_check.h"

#include <optional>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "config/configuration_file.h"
#include "gamedata/race_files.h"
#include "gamedata/star_map.h"
#include "state/error_blocks.h"

namespace quorbix {

namespace {

// What the file an output would be is to the run.
enum class OtherRole { kRead, kOfTheGame, kAlsoWritten };

// The diagnostic's sentence, {1} the output, {2} the other file when it is named.
std::string_view RefusalText(OtherRole role, bool named) {
  switch (role) {
    case OtherRole::kRead:
      return named ? Text850(
                         "{1} es el mismo archivo que {2}, que la partida lee; no se escribe "
                         "nada")
                   : Text850("{1} es un archivo que la partida lee; no se escribe nada");
    case OtherRole::kOfTheGame:
      return named ? Text850("{1} es el mismo archivo que {2}, de la partida; no se escribe nada")
                   : Text850("{1} es un archivo de la partida; no se escribe nada");
    case OtherRole::kAlsoWritten:
      return named ? Text850(
                         "{1} es el mismo archivo que {2}, que también se escribe; no se "
                         "escribe nada")
                   : Text850("{1} es un archivo que también se escribe; no se escribe nada");
  }
  return {};
}

[[noreturn]] void RefuseOutput(RunContext& context, const std::string& output,
                               const std::string& other, OtherRole otherRole) {
  FileSystem& files = context.fileSystem;
  const std::string hostOutput = files.HostPathText(output);
  const std::string hostOther = files.HostPathText(other);
  // The other file is named only when the host spells it otherwise, not only in letter case.
  const bool named = UpperCase(hostOther) != UpperCase(hostOutput);
  context.diagnostics.Report(FormatText(RefusalText(otherRole, named), {hostOutput, hostOther}));
  ReportErrorWithLine(ErrorCode::kReportReplacesGameFile, TrimSpaces(output));
}

struct GameFile {
  std::string path;
  OtherRole role;  // how the diagnostic names it
};

// The files an output may never be: those the run read, then every file the game folder may
// hold for the game, read by this run or by another (result files, a race's turn file, the
// files of a race that joins later).
std::vector<GameFile> GameFiles(const RunContext& context, const std::string& gameDirectory) {
  std::vector<GameFile> game;
  for (const std::string& input : context.inputFiles) game.push_back({input, OtherRole::kRead});
  const std::string directory = TrimSpaces(gameDirectory);
  game.push_back({directory + std::string(kConfigurationFileName), OtherRole::kOfTheGame});
  // The standard map, also for a run that reads another: the next run may read it.
  game.push_back({directory + std::string(kStandardMapName), OtherRole::kOfTheGame});
  for (int race = 1; race <= kRaceCount; ++race) {
    for (const RaceFile file : kRaceFiles) {
      game.push_back({directory + RaceFileName(file, race), OtherRole::kOfTheGame});
    }
  }
  return game;
}

}  // namespace

void CheckOutputsReplaceNoInput(RunContext& context, const OutputPlan& plan,
                                const std::string& gameDirectory) {
  GameFileFacts facts;
  CheckOutputsReplaceNoInput(context, plan, gameDirectory, facts);
}

void CheckOutputsReplaceNoInput(RunContext& context, const OutputPlan& plan,
                                const std::string& gameDirectory, GameFileFacts& facts) {
  FileSystem& files = context.fileSystem;
  const std::vector<std::string> outputFiles = plan.Paths();
  // Two outputs of one name would be written one over the other, whether the file exists yet
  // or not.
  for (std::size_t k = 0; k < outputFiles.size(); ++k) {
    for (std::size_t j = k + 1; j < outputFiles.size(); ++j) {
      if (UpperCase(TrimSpaces(outputFiles[k])) == UpperCase(TrimSpaces(outputFiles[j]))) {
        RefuseOutput(context, outputFiles[j], outputFiles[k], OtherRole::kAlsoWritten);
      }
    }
  }
  // An output that exists is compared by the file it is, one that does not (a dangling link
  // in its place included) by the path it will be created at.
  std::vector<std::optional<FileIdentity>> outputs;
  std::vector<std::string> resolved;
  std::vector<std::string> resolvedUpper;
  bool anyNew = false;
  bool anyExisting = false;
  for (const std::string& output : outputFiles) {
    outputs.push_back(files.IdentityOf(output));
    resolved.push_back(outputs.back() ? std::string() : files.ResolvedOutputPath(output));
    resolvedUpper.push_back(UpperCase(resolved.back()));
    anyNew = anyNew || !outputs.back();
    anyExisting = anyExisting || outputs.back();
  }
  // The game finds its files whatever their letter case, so a new output is compared with them
  // without regard to it.
  const std::vector<GameFile> gameFiles = GameFiles(context, gameDirectory);
  facts.files.resize(gameFiles.size());
  for (std::size_t g = 0; g < gameFiles.size(); ++g) {
    const GameFile& game = gameFiles[g];
    GameFileFacts::Known& known = facts.files[g];
    if (anyExisting && !known.identityRead) {
      known.identity = files.IdentityOf(game.path);
      known.identityRead = true;
    }
    if (anyNew && !known.placeRead) {
      known.place = UpperCase(files.ResolvedOutputPath(game.path));
      known.placeRead = true;
    }
    for (std::size_t k = 0; k < outputFiles.size(); ++k) {
      if (outputs[k] ? outputs[k] == known.identity : resolvedUpper[k] == known.place) {
        RefuseOutput(context, outputFiles[k], game.path, game.role);
      }
    }
  }
  for (std::size_t k = 0; k < outputFiles.size(); ++k) {
    for (std::size_t j = k + 1; j < outputFiles.size(); ++j) {
      if (outputs[k] ? outputs[k] == outputs[j] : !outputs[j] && resolved[k] == resolved[j]) {
        RefuseOutput(context, outputFiles[j], outputFiles[k], OtherRole::kAlsoWritten);
      }
    }
  }
}

}  // namespace quorbix

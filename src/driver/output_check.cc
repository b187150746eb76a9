#include "driver/output_check.h"

#include <optional>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/text_helpers.h"
#include "config/configuration_file.h"
#include "gamedata/race_files.h"
#include "gamedata/star_map.h"
#include "state/error_blocks.h"

namespace quorbix {

namespace {

[[noreturn]] void RefuseOutput(RunContext& context, const std::string& output,
                               const std::string& other, std::string_view otherRole) {
  FileSystem& files = context.fileSystem;
  const std::string hostOutput = files.HostPathText(output);
  const std::string hostOther = files.HostPathText(other);
  // The other file is named only when the host spells it otherwise, not only in letter case.
  const std::string which = UpperCase(hostOther) == UpperCase(hostOutput)
                                ? " es un archivo "
                                : " es el mismo archivo que " + hostOther + ", ";
  context.diagnostics.Report(hostOutput + which + std::string(otherRole) + "; no se escribe nada");
  ReportErrorWithLine(ErrorCode::kReportReplacesGameFile, TrimSpaces(output));
}

struct GameFile {
  std::string path;
  std::string_view role;  // how the diagnostic names it
};

// The files an output may never be: those the run read, then every file the game folder may
// hold for the game, read by this run or by another (result files, a race's turn file, the
// files of a race that joins later).
std::vector<GameFile> GameFiles(const RunContext& context, const std::string& gameDirectory) {
  std::vector<GameFile> game;
  for (const std::string& input : context.inputFiles) game.push_back({input, "que la partida lee"});
  const std::string directory = TrimSpaces(gameDirectory);
  game.push_back({directory + std::string(kConfigurationFileName), "de la partida"});
  // The standard map, also for a run that reads another: the next run may read it.
  game.push_back({directory + std::string(kStandardMapName), "de la partida"});
  for (int race = 1; race <= kRaceCount; ++race) {
    for (const RaceFile file : kRaceFiles) {
      game.push_back({directory + RaceFileName(file, race), "de la partida"});
    }
  }
  return game;
}

}  // namespace

void CheckOutputsReplaceNoInput(RunContext& context, const OutputPlan& plan,
                                const std::string& gameDirectory) {
  FileSystem& files = context.fileSystem;
  const std::vector<std::string> outputFiles = plan.Paths();
  // Two outputs of one name would be written one over the other, whether the file exists yet
  // or not.
  for (std::size_t k = 0; k < outputFiles.size(); ++k) {
    for (std::size_t j = k + 1; j < outputFiles.size(); ++j) {
      if (UpperCase(TrimSpaces(outputFiles[k])) == UpperCase(TrimSpaces(outputFiles[j]))) {
        RefuseOutput(context, outputFiles[j], outputFiles[k], Cp850("que también se escribe"));
      }
    }
  }
  // An output that exists is compared by the file it is, one that does not (a dangling link
  // in its place included) by the path it will be created at.
  std::vector<std::optional<FileIdentity>> outputs;
  std::vector<std::string> resolved;
  bool anyNew = false;
  bool anyExisting = false;
  for (const std::string& output : outputFiles) {
    outputs.push_back(files.IdentityOf(output));
    resolved.push_back(outputs.back() ? std::string() : files.ResolvedOutputPath(output));
    anyNew = anyNew || !outputs.back();
    anyExisting = anyExisting || outputs.back();
  }
  // The game finds its files whatever their letter case, so a new output is compared with them
  // without regard to it.
  for (const GameFile& game : GameFiles(context, gameDirectory)) {
    const std::optional<FileIdentity> identity =
        anyExisting ? files.IdentityOf(game.path) : std::nullopt;
    const std::string where = anyNew ? UpperCase(files.ResolvedOutputPath(game.path)) : "";
    for (std::size_t k = 0; k < outputFiles.size(); ++k) {
      if (outputs[k] ? outputs[k] == identity : UpperCase(resolved[k]) == where) {
        RefuseOutput(context, outputFiles[k], game.path, game.role);
      }
    }
  }
  for (std::size_t k = 0; k < outputFiles.size(); ++k) {
    for (std::size_t j = k + 1; j < outputFiles.size(); ++j) {
      if (outputs[k] ? outputs[k] == outputs[j] : !outputs[j] && resolved[k] == resolved[j]) {
        RefuseOutput(context, outputFiles[j], outputFiles[k], Cp850("que también se escribe"));
      }
    }
  }
}

}  // namespace quorbix

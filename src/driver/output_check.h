// The check that keeps a run from destroying its game: no file the run writes may be a file of
// the game, nor another file it writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/output_plan.h"
#include "state/run_context.h"

namespace quorbix {

// Error 6 when an output of `plan` would be a file of the game: one of context.inputFiles, or
// in `gameDirectory` QUORBIX.INI, XYPLAN.DAT (whichever map the run reads) or a race's PDATAn.DAT,
// GENn.DAT or PLAYERn.RST (n from 1 to 11), whether the run reads it or not, whether it exists or
// not, in any letter case. Error 6 too when two outputs would be one file: one name, one resolved
// path, or one existing file (a link, another spelling). Runs once every input is read and before
// any output is created; the block's third line is the output's path as the run summary shows it.
void CheckOutputsReplaceNoInput(RunContext& context, const OutputPlan& plan,
                                const std::string& gameDirectory);

// What the check learnt of the game's files, for its second time once the outputs' folders are
// locked: the game's files, read by then, are what they were, while an output may have become
// another file (a link planted while the run waited), so only the outputs are looked at again.
struct GameFileFacts {
  struct Known {
    bool identityRead = false;
    std::optional<FileIdentity> identity;
    bool placeRead = false;
    std::string place;  // the resolved path, in capitals
  };
  std::vector<Known> files;  // in the order the check lists the game's files
};

// The same check, taking what `facts` knows of the game's files and adding what it learns.
void CheckOutputsReplaceNoInput(RunContext& context, const OutputPlan& plan,
                                const std::string& gameDirectory, GameFileFacts& facts);

}  // namespace quorbix

// The check of each fuzz target: runs one input and throws GuaranteeBroken when a guarantee
// does not hold. The libFuzzer entry points call them; so does the corpus replay test.
#pragma once

#include <string_view>

namespace quorbix::fuzz {

// The bytes as QUORBIX.INI, read by ReadConfiguration.
void CheckConfiguration(std::string_view input);
// A sector table, a star map and planet and turn files, read by the census and the turn reader.
void CheckGameData(std::string_view input);
// The bytes as the command tail, split and applied as options.
void CheckCommandTail(std::string_view input);
// The bytes as a commit's record left in a folder, tidied by the next run.
void CheckCommitRecord(std::string_view input);
// A command tail, QUORBIX.INI, a star map and planet and turn files, run as a whole program.
void CheckWholeRun(std::string_view input);

}  // namespace quorbix::fuzz

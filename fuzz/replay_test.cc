// Every committed fuzz input, the seed corpus and the inputs that once broke a guarantee
// (fuzz/regressions/<target>/), run through its target's check as an ordinary test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace quorbix::fuzz {
namespace {

// Feeds `check` the raw bytes of each entry in the target's two directories. The view it receives
// is valid only during the call, since `input` dies with the iteration.
void ReplayDirectory(const std::string& target,
                     const std::function<void(std::string_view)>& check) {
  int replayed = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    const std::filesystem::path directory =
        std::filesystem::path(QUORBIX_SOURCE_DIR) / "fuzz" / kind / target;
    // Either directory may be absent; the count at the end still fails a target that has neither.
    if (!std::filesystem::is_directory(directory)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      std::ifstream file(entry.path(), std::ios::binary);
      // The extra parentheses keep this from parsing as a function declaration.
      const std::string input((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
      try {
        check(input);
      } catch (const GuaranteeBroken& broken) {
        // Records the failure and carries on, so one broken input doesn't hide the next. Any other
        // exception type leaves the loop and ends the test.
        ADD_FAILURE() << entry.path().filename() << ": " << broken.what();
      }
      ++replayed;
    }
  }
  // Without this, a mistyped target name would pass with nothing checked.
  EXPECT_GT(replayed, 0) << "no inputs for " << target;
}

TEST(FuzzReplay, Configuration) { ReplayDirectory("fuzz_configuration", CheckConfiguration); }
TEST(FuzzReplay, GameData) { ReplayDirectory("fuzz_game_data", CheckGameData); }
TEST(FuzzReplay, CommandTail) { ReplayDirectory("fuzz_command_tail", CheckCommandTail); }
TEST(FuzzReplay, WholeRun) { ReplayDirectory("fuzz_whole_run", CheckWholeRun); }
TEST(FuzzReplay, CommitRecord) { ReplayDirectory("fuzz_commit_record", CheckCommitRecord); }

}  // namespace
}  // namespace quorbix::fuzz

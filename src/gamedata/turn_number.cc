#include "gamedata/turn_number.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/text_helpers.h"
#include "gamedata/little_endian.h"

namespace quorbix {

namespace {

// The turn file GENn.DAT is read as one record of its first 155 bytes; of these only the turn
// number is used, a signed word at offset 153. A shorter file reads as zero past its end.
constexpr std::size_t kTurnNumberOffset = 153;
constexpr std::size_t kTurnRecordSize = 155;
static_assert(kTurnNumberOffset + 2 == kTurnRecordSize);

// The first race whose planet file exists, if any.
std::optional<int> FirstPresentRace(const RunState& state) {
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!state.missingRaces[race]) return race;
  }
  return std::nullopt;
}

}  // namespace

void ReadTurnNumber(RunState& state) {
  // The census took the turn from the result files already.
  if (state.settings.readResultFiles) return;
  // With no race present there is no turn file to read: the turn stays 0.
  const std::optional<int> race = FirstPresentRace(state);
  if (!race) {
    state.turnNumber = 0;
    return;
  }

  const std::string path = state.settings.gameDirectory + "GEN" + NumberText(*race) + ".DAT";
  // A missing turn file reads as holding no bytes; it is never created.
  std::array<std::uint8_t, kTurnRecordSize> record{};
  if (state.fileSystem.FindOrdinaryFile(path)) {
    state.inputFiles.push_back(path);
    try {
      state.fileSystem.OpenRecordFile(path)->ReadAt(0, record);
    } catch (const NoOrdinaryFile&) {
      // No longer an ordinary file when opened: missing, as if checked now.
    }
  }
  state.turnNumber = ReadInt16LE(record, kTurnNumberOffset);
}

}  // namespace quorbix

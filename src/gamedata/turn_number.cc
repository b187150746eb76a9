#include "gamedata/turn_number.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/text_helpers.h"
#include "gamedata/little_endian.h"
#include "gamedata/race_files.h"

namespace quorbix {

namespace {

// The turn file GENn.DAT is read as one record of its first 155 bytes; of these only the turn
// number is used, a signed word at offset 153. A shorter file reads as zero past its end.
constexpr std::size_t kTurnNumberOffset = 153;
constexpr std::size_t kTurnRecordSize = 155;
static_assert(kTurnNumberOffset + 2 == kTurnRecordSize);

// The first race whose planet file exists, if any.
std::optional<int> FirstPresentRace(const MissingRaces& missingRaces) {
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!missingRaces[race]) return race;
  }
  return std::nullopt;
}

}  // namespace

std::int16_t ReadTurnNumber(RunContext& context, const std::string& gameDirectory,
                            const MissingRaces& missingRaces) {
  // With no race present there is no turn file to read: the turn is 0.
  const std::optional<int> race = FirstPresentRace(missingRaces);
  if (!race) return 0;

  const std::string path = gameDirectory + RaceFileName(RaceFile::kTurn, *race);
  // A missing turn file reads as holding no bytes; it is never created.
  std::array<std::uint8_t, kTurnRecordSize> record{};
  if (context.fileSystem.FindOrdinaryFile(path)) {
    context.inputFiles.push_back(path);
    try {
      context.fileSystem.OpenRecordFile(path)->ReadAt(0, record);
    } catch (const NoOrdinaryFile&) {
      // No longer an ordinary file when opened: missing, as if checked now.
    }
  }
  return ReadInt16LE(record, kTurnNumberOffset);
}

}  // namespace quorbix

#include "gamedata/turn_number.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/cp850.h"
#include "base/message_catalogue.h"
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

  const std::string name = RaceFileName(RaceFile::kTurn, *race);
  const std::string path = gameDirectory + name;
  // A missing turn file reads as holding no bytes; it is never created.
  std::array<std::uint8_t, kTurnRecordSize> record{};
  std::size_t held = 0;
  bool found = context.fileSystem.FindOrdinaryFile(path).has_value();
  if (found) {
    context.inputFiles.push_back(path);
    try {
      held = context.fileSystem.OpenRecordFile(path)->ReadAt(0, record);
    } catch (const NoOrdinaryFile&) {
      found = false;  // no longer an ordinary file when opened: missing, as if checked now
    }
  }
  const std::int16_t turn = ReadInt16LE(record, kTurnNumberOffset);
  // No game has a turn 0: a report of it is a turn file missing or cut short.
  if (turn == 0 && held < kTurnRecordSize) {
    const std::string where = context.fileSystem.HostPathText(gameDirectory);
    context.Warn(
        found
            ? FormatText(Text850("no se leyó el número de turno: {1} en {2} tiene {3} bytes y el "
                                 "turno está en los bytes 153 y 154 (el turno de la primera raza "
                                 "presente, la {4}); el informe muestra el turno 0"),
                         {name, where, NumberText(static_cast<long long>(held)), NumberText(*race)})
            : FormatText(Text850("no se leyó el número de turno: no hay {1} en {2} (el turno de "
                                 "la primera raza presente, la {3}); el informe muestra el "
                                 "turno 0"),
                         {name, where, NumberText(*race)}));
  }
  return turn;
}

}  // namespace quorbix

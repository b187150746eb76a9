#include "gamedata/result_file.h"

#include <array>
#include <cstddef>
#include <string>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "gamedata/little_endian.h"
#include "state/error_blocks.h"

namespace quorbix {

namespace {

// A result file begins with eight signed 32-bit words, each the position of a section counted
// from 1 (position 1 is the file's first byte): ships, targets, planets, starbases, messages,
// ship coordinates, turn data, combat. Files from newer clients add a signature and further
// sections after these 32 bytes; they are not read.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kPlanetPositionOffset = 2 * 4;
constexpr std::size_t kTurnDataPositionOffset = 6 * 4;

// The planet section: a signed 16-bit record count, 0 to 500, then that many 85-byte planet
// records laid out as those of a planet file (PDATAn.DAT).
constexpr std::size_t kPlanetCountSize = 2;
constexpr std::size_t kPlanetRecordSize = 85;
constexpr int kMaxPlanetCount = 500;

// The turn data section, 144 bytes, of which two signed 16-bit words are read:
//   offset 106  the player number, which must be the race n of PLAYERn.RST
//   offset 140  the turn number
constexpr std::size_t kTurnDataSize = 144;
constexpr std::size_t kPlayerOffset = 106;
constexpr std::size_t kTurnNumberOffset = 140;
static_assert(kTurnNumberOffset + 2 <= kTurnDataSize);

std::string_view PlanetsPastEnd() {
  return Text850("la sección de planetas sobrepasa el final del archivo");
}

class ResultFileCheck {
 public:
  ResultFileCheck(Diagnostics& diagnostics, std::string_view path, std::string_view name)
      : diagnostics_(diagnostics), path_(path), name_(name) {}

  // Ends the run: the diagnostic names the file and the check it failed.
  [[noreturn]] void Fail(std::string_view what) const {
    diagnostics_.Report(name_ + ": " + std::string(what));
    ReportErrorWithLine(ErrorCode::kDamagedResultFile, path_);
  }

  // The offset of a section from its position, when the position lies inside the file: the
  // read at it must hold at least one byte. `outside` says otherwise, {1} the position.
  std::uint64_t SectionOffset(std::int32_t position, std::size_t held,
                              std::string_view outside) const {
    if (position < 1 || held == 0) Fail(FormatText(outside, {NumberText(position)}));
    return static_cast<std::uint64_t>(position) - 1;
  }

 private:
  Diagnostics& diagnostics_;
  std::string path_;
  std::string name_;
};

std::size_t ReadAtPosition(RecordFileReader& file, std::int32_t position,
                           std::span<std::uint8_t> out) {
  if (position < 1) return 0;
  return file.ReadAt(static_cast<std::uint64_t>(position) - 1, out);
}

}  // namespace

ResultFileSections ReadResultFileSections(Diagnostics& diagnostics, RecordFileReader& file,
                                          int race, std::string_view path, std::string_view name) {
  const ResultFileCheck check(diagnostics, path, name);
  std::array<std::uint8_t, kHeaderSize> header{};
  if (file.ReadAt(0, header) < kHeaderSize) check.Fail(Text850("tiene menos de 32 bytes"));
  const std::int32_t planetPosition = ReadInt32LE(header, kPlanetPositionOffset);
  const std::int32_t turnDataPosition = ReadInt32LE(header, kTurnDataPositionOffset);

  std::array<std::uint8_t, kTurnDataSize> turnData{};
  const std::size_t turnDataHeld = ReadAtPosition(file, turnDataPosition, turnData);
  check.SectionOffset(
      turnDataPosition, turnDataHeld,
      Text850("la posición de la sección de datos del turno ({1}) está fuera del archivo"));
  if (turnDataHeld < kTurnDataSize) {
    check.Fail(Text850("la sección de datos del turno sobrepasa el final del archivo"));
  }
  const std::int16_t player = ReadInt16LE(turnData, kPlayerOffset);
  if (player != race) {
    check.Fail(FormatText(Text850("los datos son del jugador {1}, no del {2}"),
                          {NumberText(player), NumberText(race)}));
  }

  std::array<std::uint8_t, kPlanetCountSize> count{};
  const std::size_t countHeld = ReadAtPosition(file, planetPosition, count);
  ResultFileSections sections;
  sections.planetSectionOffset = check.SectionOffset(
      planetPosition, countHeld,
      Text850("la posición de la sección de planetas ({1}) está fuera del archivo"));
  sections.turnNumber = ReadInt16LE(turnData, kTurnNumberOffset);
  if (countHeld < kPlanetCountSize) check.Fail(PlanetsPastEnd());
  const std::int16_t planetCount = ReadInt16LE(count, 0);
  if (planetCount < 0 || planetCount > kMaxPlanetCount) {
    check.Fail(FormatText(Text850("el número de planetas ({1}) no está entre 0 y 500"),
                          {NumberText(planetCount)}));
  }
  sections.planetCount = static_cast<std::uint16_t>(planetCount);
  // The section's last byte must be in the file; the census then reads whole records.
  if (planetCount > 0) {
    std::array<std::uint8_t, 1> last{};
    const std::uint64_t end = sections.planetSectionOffset + kPlanetCountSize +
                              kPlanetRecordSize * static_cast<std::uint64_t>(planetCount);
    if (file.ReadAt(end - 1, last) == 0) {
      check.Fail(PlanetsPastEnd());
    }
  }
  return sections;
}

}  // namespace quorbix

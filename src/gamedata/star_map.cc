#include "gamedata/star_map.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "gamedata/little_endian.h"
#include "state/error_blocks.h"

namespace quorbix {

namespace {

// The star map file (XYPLAN.DAT) holds one 6-byte record per planet, planet n at file offset
// 6 * (n - 1), for planets 1 to 500; anything from offset 3000 on is not read.
//
//   record offset  width  content
//   0              2      x coordinate, signed
//   2              2      y coordinate, signed
//   4              2      a word that nothing uses
constexpr std::size_t kXOffset = 0;
constexpr std::size_t kYOffset = 2;
constexpr std::size_t kThirdWordOffset = 4;
constexpr std::size_t kMapRecordSize = 6;
static_assert(kThirdWordOffset + 2 == kMapRecordSize);

constexpr int kMapPlanetCount = 500;
static_assert(StarMap::size() == kMapPlanetCount + 1);

StarMapEntry DecodeMapRecord(std::span<const std::uint8_t, kMapRecordSize> record) {
  return StarMapEntry{ReadInt16LE(record, kXOffset), ReadInt16LE(record, kYOffset),
                      ReadUInt16LE(record, kThirdWordOffset)};
}

}  // namespace

StarMap ReadStarMap(RunContext& context, const std::string& mapPath) {
  // All 500 records in one read; a short file leaves the rest zero, so its planets lie at (0, 0).
  std::array<std::uint8_t, kMapRecordSize * kMapPlanetCount> records{};
  const std::string path = TrimTrailingSpaces(mapPath);
  context.inputFiles.push_back(path);
  std::unique_ptr<RecordFileReader> map;
  try {
    map = context.fileSystem.OpenRecordFile(path);
  } catch (const NoOrdinaryFile& gone) {
    // The map test found the file, and is the only place of error 4: a map that is no longer
    // an ordinary file once it is read is a failure, named for what is there now.
    if (context.fileSystem.DirectoryExists(path)) {
      throw PlatformError(FormatText(Text850("no se lee el mapa: {1} es un directorio"),
                                     {context.fileSystem.HostPathText(path)}));
    }
    throw PlatformError(FormatText(Text850("no se lee el mapa: {1}"), {gone.what()}));
  }
  map->ReadAt(0, records);
  StarMap starMap;
  for (int planet = 1; planet <= kMapPlanetCount; ++planet) {
    const std::size_t offset = kMapRecordSize * static_cast<std::size_t>(planet - 1);
    starMap[planet] = DecodeMapRecord(
        std::span<const std::uint8_t, kMapRecordSize>(records.data() + offset, kMapRecordSize));
  }
  return starMap;
}

}  // namespace quorbix

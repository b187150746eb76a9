#include "gamedata/planet_census.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/text_helpers.h"
#include "gamedata/little_endian.h"
#include "gamedata/sector_index.h"

namespace quorbix {

namespace {

// A planet file (PDATAn.DAT) begins with a 2-byte record count, followed by 85-byte planet
// records and a short trailer. The count is not trusted: the file is read as 85-byte blocks
// counted from offset 0, and every complete block is one record. Because of the count word in
// front, block k holds the start of planet record k at its offset 2:
//
//   block offset  width  content
//   2             2      owner: the number of the race that owns the planet, signed
//   4             2      planet id, 1 to 500, signed; the index into the star map
//
// Nothing else in the file is read. With a trailer of fewer than 83 bytes the number of
// complete blocks equals the record count.
constexpr std::size_t kOwnerOffset = 2;
constexpr std::size_t kPlanetIdOffset = 4;
constexpr std::size_t kPlanetBlockSize = 85;
static_assert(kPlanetIdOffset + 2 <= kPlanetBlockSize);

// A planet file of 500 planets is about 42 KB: one read covers it.
constexpr std::size_t kBlocksPerRead = 771;

struct PlanetBlock {
  std::int16_t owner;
  std::int16_t planetId;
};

PlanetBlock DecodePlanetBlock(std::span<const std::uint8_t> block) {
  return PlanetBlock{ReadInt16LE(block, kOwnerOffset), ReadInt16LE(block, kPlanetIdOffset)};
}

// The sectors that hold each planet, from the sector index: the same answer as asking
// PlanetInSector for every sector number from 1 to the highest, at a cost independent of how
// high the sector numbers go. A planet's position depends only on its id, so each id is looked
// up once however many races own it.
class SectorFinder {
 public:
  explicit SectorFinder(const SectorTable& sectors)
      : index_(sectors), first_(StarMap::size(), kNotLookedUp), count_(StarMap::size(), 0) {}

  // The sectors holding planet `planetId` at `position`, in ascending order, each once; valid
  // until the next call.
  std::span<const int> SectorsHolding(int planetId, const StarMapEntry& position) {
    const auto id = static_cast<std::size_t>(planetId);
    if (first_.at(id) == kNotLookedUp) {
      first_[id] = found_.size();
      index_.SectorsAt(position.x, position.y, found_);
      count_[id] = found_.size() - first_[id];
    }
    return std::span<const int>(found_).subspan(first_[id], count_[id]);
  }

 private:
  static constexpr std::size_t kNotLookedUp = static_cast<std::size_t>(-1);
  const SectorIndex index_;
  // Planet id's sectors: found_[first_[id]] onwards, count_[id] of them.
  std::vector<std::size_t> first_;
  std::vector<std::size_t> count_;
  std::vector<int> found_;
};

void CountRaceFile(RunState& state, SectorFinder& finder, std::vector<std::uint8_t>& buffer,
                   int race, const std::string& path) {
  const auto file = state.fileSystem.OpenRecordFile(path);
  for (std::uint64_t offset = 0;; offset += buffer.size()) {
    const std::size_t held = file->ReadAt(offset, buffer);
    const std::size_t completeBlocks = held / kPlanetBlockSize;
    for (std::size_t k = 0; k < completeBlocks; ++k) {
      const PlanetBlock block = DecodePlanetBlock(
          std::span<const std::uint8_t>(buffer).subspan(k * kPlanetBlockSize, kPlanetBlockSize));
      // Every record's id must name a star map entry, whoever owns the planet.
      const StarMapEntry& position = state.starMap[block.planetId];
      if (block.owner != race) continue;
      // Ascending, so a sector above 255, which has no row in PlanetCounts, ends the run after
      // the lower ones are counted.
      for (const int sector : finder.SectorsHolding(block.planetId, position)) {
        state.planetCounts[sector][race] += 1;
      }
    }
    if (held < buffer.size()) break;
  }
}

}  // namespace

bool PlanetInSector(const RunState& state, int sector, std::int16_t x, std::int16_t y) {
  for (const SectorRectangle& row : state.sectors.rectangles) {
    if (row.sector == static_cast<float>(sector) && RectangleContains(row, x, y)) return true;
  }
  return false;
}

void CountPlanets(RunState& state) {
  Console& console = state.console;
  console.SetForeground(kWhite);
  console.Write(" Contando planetas...");
  console.SetForeground(kLightCyan);

  SectorFinder finder(state.sectors);
  std::vector<std::uint8_t> buffer(kPlanetBlockSize * kBlocksPerRead);
  for (int race = 1; race <= kRaceCount; ++race) {
    const std::string path = state.settings.gameDirectory + "PDATA" + NumberText(race) + ".DAT";
    if (!state.fileSystem.FindOrdinaryFile(path)) {
      state.missingRaces[race] = true;
      continue;
    }
    CountRaceFile(state, finder, buffer, race, path);
    console.Write(ConsoleNumber(race));
  }
  console.EndLine();
}

}  // namespace quorbix

#include "gamedata/planet_census.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/text_helpers.h"
#include "gamedata/little_endian.h"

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

bool Contains(const SectorRectangle& row, std::int16_t x, std::int16_t y) {
  const float fx = x;
  const float fy = y;
  return row.x1 <= fx && fx <= row.x2 && row.y2 <= fy && fy <= row.y1;
}

// A rectangle that can receive planets: its sector number is a whole number from 1 to the
// highest sector number. Rows with any other sector number (0, negative, fractional, or above
// the highest) are never asked about, so they never match.
struct CountingRectangle {
  int sector;
  SectorRectangle bounds;
};

std::vector<CountingRectangle> CountingRectangles(const SectorTable& sectors) {
  std::vector<CountingRectangle> result;
  for (const SectorRectangle& row : sectors.rectangles) {
    const float sector = row.sector;
    if (sector >= 1 && sector <= sectors.highestSector && std::floor(sector) == sector) {
      result.push_back(CountingRectangle{static_cast<int>(sector), row});
    }
  }
  return result;
}

// The sectors that hold each planet, found in one pass over the rectangles: the same answer as
// asking PlanetInSector for every sector number from 1 to the highest, at a cost independent of
// how high the sector numbers go. A planet's position depends only on its id, so each id is
// looked at once however many races own it.
class SectorFinder {
 public:
  explicit SectorFinder(const SectorTable& sectors)
      : rectangles_(CountingRectangles(sectors)), sectorsOfPlanet_(StarMap::size()) {}

  // The sectors holding planet `planetId` at `position`, in ascending order, each once.
  const std::vector<int>& SectorsHolding(int planetId, const StarMapEntry& position) {
    std::optional<std::vector<int>>& known =
        sectorsOfPlanet_.at(static_cast<std::size_t>(planetId));
    if (!known) {
      std::vector<int> found;
      for (const CountingRectangle& rectangle : rectangles_) {
        if (Contains(rectangle.bounds, position.x, position.y)) found.push_back(rectangle.sector);
      }
      std::sort(found.begin(), found.end());
      found.erase(std::unique(found.begin(), found.end()), found.end());
      known = std::move(found);
    }
    return *known;
  }

 private:
  const std::vector<CountingRectangle> rectangles_;
  std::vector<std::optional<std::vector<int>>> sectorsOfPlanet_;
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
      state.planetOwners[block.planetId] = static_cast<std::int8_t>(race);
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
    if (row.sector == static_cast<float>(sector) && Contains(row, x, y)) return true;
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

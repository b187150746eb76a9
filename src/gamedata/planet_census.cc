#include "gamedata/planet_census.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "driver/text_helpers.h"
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

// Counts each owned planet once in every sector holding it, in one pass over the rectangles:
// the same counts as asking PlanetInSector for every sector number from 1 to the highest, at a
// cost independent of how high the sector numbers go.
class SectorCounter {
 public:
  explicit SectorCounter(RunState& state) : state_(state), rectangles_(CountingRectangles(state.sectors)) {}

  void CountPlanet(int race, std::int16_t x, std::int16_t y) {
    ++planetSerial_;
    for (const CountingRectangle& rectangle : rectangles_) {
      if (!Contains(rectangle.bounds, x, y)) continue;
      // A sector above 255 has no row in PlanetCounts: the index check ends the run here.
      FixedTable<float, 12>& sectorCounts = state_.planetCounts[rectangle.sector];
      // A second rectangle of the same sector holding the planet adds nothing.
      if (lastPlanetCounted_[rectangle.sector] == planetSerial_) continue;
      lastPlanetCounted_[rectangle.sector] = planetSerial_;
      sectorCounts[race] += 1;
    }
  }

 private:
  RunState& state_;
  const std::vector<CountingRectangle> rectangles_;
  // The serial number of the last planet counted in each sector.
  FixedTable<std::uint32_t, PlanetCounts::size()> lastPlanetCounted_{};
  std::uint32_t planetSerial_ = 0;
};

void CountRaceFile(RunState& state, SectorCounter& counter, int race, const std::string& path) {
  const auto file = state.fileSystem.OpenRecordFile(path);
  std::vector<std::uint8_t> buffer(kPlanetBlockSize * kBlocksPerRead);
  for (std::uint64_t offset = 0;; offset += buffer.size()) {
    const std::size_t held = file->ReadAt(offset, buffer);
    const std::size_t completeBlocks = held / kPlanetBlockSize;
    for (std::size_t k = 0; k < completeBlocks; ++k) {
      const PlanetBlock block = DecodePlanetBlock(
          std::span<const std::uint8_t>(buffer).subspan(k * kPlanetBlockSize, kPlanetBlockSize));
      // Every record's id must name a star map entry, whoever owns the planet.
      const StarMapEntry& position = state.starMap[block.planetId];
      if (block.owner == race) counter.CountPlanet(race, position.x, position.y);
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

  SectorCounter counter(state);
  for (int race = 1; race <= kRaceCount; ++race) {
    const std::string path = state.settings.gameDirectory + "PDATA" + NumberText(race) + ".DAT";
    if (!state.fileSystem.FindOrdinaryFile(path)) {
      state.missingRaces[race] = 1;
      continue;
    }
    CountRaceFile(state, counter, race, path);
    console.Write(ConsoleNumber(race));
  }
  console.EndLine();
}

}  // namespace quorbix

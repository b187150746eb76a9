#include "gamedata/planet_census.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "gamedata/little_endian.h"
#include "gamedata/race_files.h"
#include "gamedata/result_file.h"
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
  explicit SectorFinder(const SectorTable& sectors) : index_(sectors) {
    // Most planets lie in one sector or on a border of two: room for that from the start.
    found_.reserve(2 * StarMap::size());
  }

  // The sectors holding planet `planetId` at `position`, in ascending order, each once; valid
  // until the next call. `pastCounts` is the first of them above the last row of PlanetCounts,
  // 0 when none is.
  struct Sectors {
    std::span<const int> numbers;
    int pastCounts;
  };
  Sectors SectorsHolding(int planetId, const StarMapEntry& position) {
    List& list = lists_[planetId];
    if (list.first == kNotLookedUp) LookUp(list, position);
    return Sectors{std::span<const int>(found_.data() + list.first, list.count), list.pastCounts};
  }

 private:
  static constexpr std::uint32_t kNotLookedUp = UINT32_MAX;
  // A planet id's sectors: found_[first] onwards, count of them.
  struct List {
    std::uint32_t first = kNotLookedUp;
    std::uint32_t count = 0;
    int pastCounts = 0;
  };

  void LookUp(List& list, const StarMapEntry& position) {
    list.first = static_cast<std::uint32_t>(found_.size());
    index_.SectorsAt(position.x, position.y, found_);
    list.count = static_cast<std::uint32_t>(found_.size() - list.first);
    for (std::size_t k = list.first; k < found_.size(); ++k) {
      if (found_[k] > kMaxCountedSector) {
        list.pastCounts = found_[k];
        break;
      }
    }
  }

  const SectorIndex index_;
  FixedTable<List, StarMap::size()> lists_;
  std::vector<int> found_;
};

// A race file as the diagnostics name it: the user's spelling, made only when one is written.
struct ShownFile {
  FileSystem& files;
  const std::string& path;
  std::string Text() const { return files.HostPathText(path); }
};

[[noreturn, gnu::cold]] void ReportPlanetIdOutOfRange(const ShownFile& file, long long record,
                                                      int planetId) {
  throw LimitExceeded(
      FormatText(Text850("el registro {1} de {2} nombra el planeta {3} (de {4} a {5})"),
                 {NumberText(record), file.Text(), NumberText(planetId), NumberText(kMinPlanetId),
                  NumberText(kMaxPlanetId)}));
}

[[noreturn, gnu::cold]] void ReportSectorPastCounts(const ShownFile& file, int sector) {
  throw LimitExceeded(
      FormatText(Text850("un planeta de {1} está en el sector {2} (máximo {3} con planetas)"),
                 {file.Text(), NumberText(sector), NumberText(kMaxCountedSector)}));
}

// Counts the planets of `race` in `file`: its 85-byte blocks from the offset of a record count
// on (see the layout above), every complete block to the end of the file, or the first
// `recordLimit` of them. A planet file is read from offset 0 to its end; the planet section of
// a result file, whose records are laid out the same, from its offset, and only the records
// its count announces. `path` is the file's host path, for diagnostics.
void CountPlanetRecords(Census& census, const StarMap& starMap, SectorFinder& finder,
                        std::span<std::uint8_t> buffer, int race, const ShownFile& path,
                        RecordFileReader& file, std::uint64_t countOffset,
                        std::optional<std::uint64_t> recordLimit) {
  const std::uint64_t blocksPerRead = buffer.size() / kPlanetBlockSize;
  std::uint64_t blocksLeft = recordLimit.value_or(UINT64_MAX);
  for (std::uint64_t offset = countOffset; blocksLeft > 0;) {
    const auto wanted =
        static_cast<std::size_t>(std::min(blocksLeft, blocksPerRead)) * kPlanetBlockSize;
    // Only the complete blocks held are read: the rest of the buffer needs no zeros.
    const std::size_t held = file.ReadSome(offset, buffer.first(wanted));
    const std::size_t completeBlocks = held / kPlanetBlockSize;
    for (std::size_t k = 0; k < completeBlocks; ++k) {
      const PlanetBlock block =
          DecodePlanetBlock(buffer.subspan(k * kPlanetBlockSize, kPlanetBlockSize));
      // Every record's id must name a star map entry, whoever owns the planet.
      if (block.planetId < kMinPlanetId || block.planetId > kMaxPlanetId) {
        ReportPlanetIdOutOfRange(
            path, static_cast<long long>((offset - countOffset) / kPlanetBlockSize + k + 1),
            block.planetId);
      }
      if (block.owner != race) continue;
      const SectorFinder::Sectors sectors =
          finder.SectorsHolding(block.planetId, starMap[block.planetId]);
      // A planet in a sector above the last row of PlanetCounts ends the run, which leaves the
      // counts unused: it is told before any is counted.
      if (sectors.pastCounts != 0) ReportSectorPastCounts(path, sectors.pastCounts);
      for (const int sector : sectors.numbers) census.counts[sector][race] += 1;
      census.owners[block.planetId] = static_cast<std::int8_t>(race);
    }
    if (held < wanted) break;
    blocksLeft -= completeBlocks;
    offset += wanted;
  }
}

// A result file newer than its planet file by more than this was most likely not unpacked:
// files copied or unpacked together lie closer (FAT keeps times to 2 seconds).
constexpr std::int64_t kNewerResultFileMargin = 2'000'000'000;  // nanoseconds

// With the planet files: a warning for each race whose result file was written after its
// planet file, which then most likely holds an older turn.
void WarnOfNewerResultFile(RunContext& context, const std::string& directory, int race,
                           const std::string& planetFile) {
  const std::string resultFile = RaceFileName(RaceFile::kResult, race);
  const std::optional<std::int64_t> resultTime =
      context.fileSystem.ModificationTime(directory + resultFile);
  if (!resultTime) return;
  const std::optional<std::int64_t> planetTime =
      context.fileSystem.ModificationTime(directory + planetFile);
  if (planetTime && *resultTime - *planetTime > kNewerResultFileMargin) {
    context.Warn(FormatText(Text850("{1} es más reciente que {2}: ¿falta desempaquetar el turno?"),
                            {resultFile, planetFile}));
  }
}

// With the result files: the report shows the turn of the first present race; a warning
// lists every result file's turn when they differ, on the lines after its own.
std::int16_t TakeResultFileTurns(RunContext& context,
                                 const FixedTable<std::optional<std::int16_t>, 12>& turns) {
  std::optional<std::int16_t> first;
  bool differ = false;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!turns[race]) continue;
    if (!first) first = turns[race];
    differ = differ || *turns[race] != *first;
  }
  if (!differ) return first.value_or(0);
  context.Warn(FormatText(Text850("los archivos de resultados no son todos del mismo turno; el "
                                  "informe muestra el {1}:"),
                          {NumberText(*first)}));
  for (int race = 1; race <= kRaceCount; ++race) {
    if (turns[race]) {
      context.diagnostics.Report(
          FormatText(Text850("{1}: turno {2}"),
                     {RaceFileName(RaceFile::kResult, race), NumberText(*turns[race])}));
    }
  }
  return *first;
}

// A race file marked hidden or system does not count, as DOS's search passes it over; the mark
// is most often left by a copy from elsewhere, so its race is not dropped without a word.
void WarnOfHiddenRaceFile(RunContext& context, const std::string& path, int race) {
  if (!context.fileSystem.HiddenFileExists(path)) return;
  const std::string shown = context.fileSystem.HostPathText(path);
  context.Warn(FormatText(Text850("{1} está marcado como oculto o de sistema: no cuenta, y la raza "
                                  "{2} queda fuera; quítale la marca (attrib -h -s {1})"),
                          {shown, NumberText(race)}));
}

// A run in which no race is present is most likely given the wrong folder, or /RST where only
// the unpacked files are (or the other way round): the files of the other kind are named.
void WarnOfNoRace(RunContext& context, const RunSettings& settings, const MissingRaces& missing) {
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!missing[race]) return;
  }
  const RaceFile other = settings.readResultFiles ? RaceFile::kPlanets : RaceFile::kResult;
  std::string otherFiles;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (context.fileSystem.FindOrdinaryFile(settings.gameDirectory + RaceFileName(other, race)))
      otherFiles += (otherFiles.empty() ? "" : ", ") + RaceFileName(other, race);
  }
  const std::string files = settings.readResultFiles
                                ? std::string(Text850("PLAYERn.RST (con /RST)"))
                                : std::string("PDATAn.DAT");
  const std::string hint =
      otherFiles.empty() ? ""
      : settings.readResultFiles
          ? FormatText(Text850("; hay {1}, que se leen sin /RST ni RST=SI"), {otherFiles})
          : FormatText(Text850("; hay {1}, que se leen con /RST o RST=SI"), {otherFiles});
  context.Warn(
      FormatText(Text850("no hay ninguna raza: no se encontró ningún {1} (n de 1 a {2}) en "
                         "{3}{4}"),
                 {files, NumberText(kRaceCount),
                  context.fileSystem.HostPathText(settings.gameDirectory), hint}));
}

}  // namespace

bool PlanetInSector(const SectorTable& sectors, int sector, std::int16_t x, std::int16_t y) {
  for (const SectorRectangle& row : sectors.rectangles) {
    if (row.sector == static_cast<float>(sector) && RectangleContains(row, x, y)) return true;
  }
  return false;
}

Census CountPlanets(RunContext& context, Progress& progress, const RunSettings& settings,
                    const SectorTable& sectors, const StarMap& starMap) {
  Census census;
  SectorFinder finder(sectors);
  // Left uninitialised: only the bytes a read delivers are looked at.
  const std::unique_ptr<std::uint8_t[]> storage(
      new std::uint8_t[kPlanetBlockSize * kBlocksPerRead]);
  const std::span<std::uint8_t> buffer(storage.get(), kPlanetBlockSize * kBlocksPerRead);
  FixedTable<std::optional<std::int16_t>, 12> resultFileTurns;
  for (int race = 1; race <= kRaceCount; ++race) {
    const std::string name = settings.readResultFiles ? RaceFileName(RaceFile::kResult, race)
                                                      : RaceFileName(RaceFile::kPlanets, race);
    const std::string path = settings.gameDirectory + name;
    std::unique_ptr<RecordFileReader> file;
    if (context.fileSystem.FindOrdinaryFile(path)) {
      try {
        file = context.fileSystem.OpenRecordFile(path);
      } catch (const NoOrdinaryFile&) {
        // No longer an ordinary file when opened: the race is missing, as if checked now.
      }
    }
    if (!file) {
      WarnOfHiddenRaceFile(context, path, race);
      census.missingRaces[race] = true;
      continue;
    }
    context.inputFiles.push_back(path);
    // The file as the user names it, for the diagnostics of its records.
    const ShownFile hostPath{context.fileSystem, path};
    if (settings.readResultFiles) {
      const ResultFileSections sections =
          ReadResultFileSections(context.diagnostics, *file, race, path, name);
      CountPlanetRecords(census, starMap, finder, buffer, race, hostPath, *file,
                         sections.planetSectionOffset, sections.planetCount);
      resultFileTurns[race] = sections.turnNumber;
    } else {
      CountPlanetRecords(census, starMap, finder, buffer, race, hostPath, *file, 0, std::nullopt);
      WarnOfNewerResultFile(context, settings.gameDirectory, race, name);
    }
    progress.RaceCounted(race);
  }
  if (settings.readResultFiles) census.turn = TakeResultFileTurns(context, resultFileTurns);
  WarnOfNoRace(context, settings, census.missingRaces);
  return census;
}

}  // namespace quorbix

// What the fuzz targets share: splitting one input into files, the in-memory game directory,
// and the check that stops a target when a guarantee is broken.
//
// An input that stands for several files holds them one after another, separated by
// kPartSeparator. A part that stands for a planet, turn or result file begins with one header
// byte:
//   bits 0-3  the race number n of PDATAn.DAT, GENn.DAT or PLAYERn.RST (0 and 12 to 15 name
//             files that no run reads, which must stay untouched all the same)
//   bit 4     GENn.DAT instead of PDATAn.DAT
//   bit 5     a directory of that name instead of a file; with bit 4, the result file
//             PLAYERn.RST instead (a file)
//   bit 6     the file is hidden
//   bit 7     the file exists but cannot be opened
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_codes.h"
#include "state/run_context.h"
#include "testing/file_snapshot.h"
#include "testing/memory_file_system.h"

namespace quorbix::fuzz {

inline constexpr std::string_view kPartSeparator = "\n=#=\n";
inline constexpr std::string_view kGameDirectory = "C:\\G\\";

// Thrown when a run breaks a guarantee; libFuzzer reports it as a crash, the replay test as a
// failure.
class GuaranteeBroken : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline void Require(bool holds, const std::string& what) {
  if (!holds) throw GuaranteeBroken(what);
}

// An error 99 comes from an input past a named limit or from a file that failed, never from a
// fault of the program. (An index outside a table aborts in the fuzz build before this.)
inline void RequireNamedCause(const RunContext& context, int status) {
  if (status != ExitStatus(ErrorCode::kUnexpected)) return;
  Require(context.unexpectedFailure == UnexpectedFailure::kLimit ||
              context.unexpectedFailure == UnexpectedFailure::kInputOutput,
          "error 99 neither from a limit nor from a file");
}

// The parts of `input`, at most `maxParts`; the last part keeps any further separators.
inline std::vector<std::string> SplitParts(std::string_view input, std::size_t maxParts) {
  std::vector<std::string> parts;
  while (parts.size() + 1 < maxParts) {
    const std::size_t at = input.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, at));
    input.remove_prefix(at + kPartSeparator.size());
  }
  parts.emplace_back(input);
  return parts;
}

inline bool IsResultFilePart(std::string_view part) {
  return !part.empty() && (static_cast<std::uint8_t>(part[0]) & 0x30) == 0x30;
}

// Adds each part from `first` on as a planet or turn file of the game directory (see above).
inline void AddRaceFiles(MemoryFileSystem& fs, const std::vector<std::string>& parts,
                         std::size_t first) {
  for (std::size_t i = first; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    const auto header = static_cast<std::uint8_t>(parts[i][0]);
    const std::string race = std::to_string(header & 0x0F);
    const bool resultFile = IsResultFilePart(parts[i]);
    const std::string path =
        std::string(kGameDirectory) +
        (resultFile ? "PLAYER" + race + ".RST"
                    : ((header & 0x10) != 0 ? "GEN" : "PDATA") + race + ".DAT");
    if (!resultFile && (header & 0x20) != 0) {
      fs.AddDirectory(path);
      continue;
    }
    fs.AddFile(path, parts[i].substr(1), (header & 0x40) != 0);
    if ((header & 0x80) != 0) fs.unreadablePaths.insert(MemoryFileSystem::Key(path));
  }
}

using testing::Snapshot;

// The signed little-endian word at `offset`, 0 for bytes the text does not hold.
inline std::int16_t WordAt(std::string_view bytes, std::size_t offset) {
  const auto byte = [&](std::size_t at) -> unsigned {
    return at < bytes.size() ? static_cast<std::uint8_t>(bytes[at]) : 0u;
  };
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(byte(offset) | (byte(offset + 1) << 8)));
}

}  // namespace quorbix::fuzz

// Defines the libFuzzer entry point over `check`. The corpus replay test links every target's
// check function into one binary and defines QUORBIX_FUZZ_REPLAY to leave the entry points out.
#ifdef QUORBIX_FUZZ_REPLAY
#define QUORBIX_FUZZ_TARGET(check)
#else
#define QUORBIX_FUZZ_TARGET(check)                                                    \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    check(std::string_view(reinterpret_cast<const char*>(data), size));               \
    return 0;                                                                         \
  }
#endif

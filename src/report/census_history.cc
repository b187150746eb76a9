#include "report/census_history.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>

#include "base/cp850.h"
#include "base/text_helpers.h"
#include "report/census_csv.h"
#include "state/error_blocks.h"

namespace quorbix {

namespace {

constexpr std::size_t kReadStretch = 256 * 1024;

std::string ReadWholeFile(FileSystem& fileSystem, std::string_view path) {
  const std::unique_ptr<RecordFileReader> reader = fileSystem.OpenRecordFile(path);
  std::string text;
  for (;;) {
    const std::size_t before = text.size();
    text.resize(before + kReadStretch);
    const std::size_t read = reader->ReadAt(
        before, std::span(reinterpret_cast<std::uint8_t*>(text.data() + before), kReadStretch));
    text.resize(before + std::min(read, kReadStretch));
    if (read < kReadStretch) return text;
  }
}

bool Fault(std::size_t line, std::size_t& faultyLine, std::string_view what, std::string& problem) {
  faultyLine = line;
  problem = what;
  return false;
}

}  // namespace

bool CensusHistory::Parse(std::string text, std::size_t& faultyLine, std::string& problem) {
  text_ = std::move(text);
  rows_.clear();
  if (text_.size() > std::numeric_limits<std::uint32_t>::max()) {
    return Fault(1, faultyLine, Cp850("el archivo es demasiado grande para un historial"), problem);
  }
  const std::string_view all(text_);
  CensusCsvRow row;
  std::size_t lineNumber = 0;
  for (std::size_t start = 0; start < all.size();) {
    ++lineNumber;
    const std::size_t end = all.find_first_of("\r\n", start);
    if (end == std::string_view::npos || all[end] != '\r' || end + 1 == all.size() ||
        all[end + 1] != '\n') {
      return Fault(lineNumber, faultyLine, Cp850("la línea no termina en CR LF"), problem);
    }
    const std::string_view line = all.substr(start, end - start);
    if (lineNumber == 1) {
      if (line != kCensusCsvHeader) {
        return Fault(1, faultyLine, "la cabecera no es " + std::string(kCensusCsvHeader), problem);
      }
    } else {
      if (!ParseCensusCsvRow(line, row, problem)) {
        faultyLine = lineNumber;
        return false;
      }
      rows_.push_back(
          {{row.turn, static_cast<std::uint8_t>(row.sector), static_cast<std::uint8_t>(row.race)},
           static_cast<std::uint32_t>(lineNumber),
           static_cast<std::uint32_t>(start),
           static_cast<std::uint32_t>(line.size())});
    }
    start = end + 2;
  }
  if (lineNumber == 0) return Fault(1, faultyLine, "el archivo no tiene cabecera", problem);

  // A history this program wrote is in order already; rows put out of order are only sorted.
  const auto byKey = [](const Row& a, const Row& b) { return a.key < b.key; };
  if (!std::is_sorted(rows_.begin(), rows_.end(), byKey)) {
    std::stable_sort(rows_.begin(), rows_.end(), byKey);
  }
  const auto twice = std::adjacent_find(rows_.begin(), rows_.end(),
                                        [](const Row& a, const Row& b) { return a.key == b.key; });
  if (twice != rows_.end()) {
    const std::uint32_t first = std::min(twice->lineNumber, (twice + 1)->lineNumber);
    const std::uint32_t second = std::max(twice->lineNumber, (twice + 1)->lineNumber);
    return Fault(
        second, faultyLine,
        Cp850("repite el turno, el sector y la raza de la línea ").str() + NumberText(first),
        problem);
  }
  return true;
}

void CensusHistory::WriteMerged(ReportFileWriter& writer, std::int16_t turn,
                                const std::vector<std::string>& rows) const {
  const auto before =
      std::lower_bound(rows_.begin(), rows_.end(), turn,
                       [](const Row& row, std::int16_t t) { return row.key.turn < t; });
  const auto after = std::upper_bound(
      before, rows_.end(), turn, [](std::int16_t t, const Row& row) { return t < row.key.turn; });
  const std::string_view all(text_);
  const auto writeKept = [&](auto from, auto to) {
    for (auto row = from; row != to; ++row) writer.WriteLine(all.substr(row->offset, row->length));
  };
  writer.WriteLine(kCensusCsvHeader);
  writeKept(rows_.begin(), before);
  for (const std::string& row : rows) writer.WriteLine(row);
  writeKept(after, rows_.end());
}

std::vector<CensusCsvRow> CensusHistory::KeptRows(std::int16_t turn) const {
  // Every kept row parsed when the history was read.
  class RowReader : public ReportFileWriter {
   public:
    void WriteLine(std::string_view text) override {
      if (header_) {
        header_ = false;
        return;
      }
      std::string problem;
      if (!ParseCensusCsvRow(text, rows.emplace_back(), problem))
        throw std::logic_error("census row that does not parse: " + std::string(text));
    }
    void Commit() override {}
    std::vector<CensusCsvRow> rows;

   private:
    bool header_ = true;
  };
  RowReader reader;
  WriteMerged(reader, turn, {});
  return std::move(reader.rows);
}

CensusHistory ReadCensusHistory(RunContext& context, const std::string& historyPath) {
  const std::string path = TrimTrailingSpaces(historyPath);
  CensusHistory history;
  if (!context.fileSystem.FindOrdinaryFile(path)) {
    // Something there that is no ordinary file (a folder, or on Windows a hidden or system file)
    // may be the history itself: it is never replaced by this turn's rows alone. A file that
    // cannot be written: error 99, whose diagnostic is this text.
    if (context.fileSystem.DirectoryExists(path)) {
      throw PlatformError(context.fileSystem.HostPathText(path) +
                          Cp850(": el historial es un directorio").str());
    }
    if (context.fileSystem.IdentityOf(path)) {
      throw PlatformError(context.fileSystem.HostPathText(path) +
                          Cp850(": el historial no es un archivo normal (oculto o de "
                                "sistema)")
                              .str());
    }
    return history;
  }
  std::size_t faultyLine = 0;
  std::string problem;
  if (!history.Parse(ReadWholeFile(context.fileSystem, path), faultyLine, problem)) {
    context.diagnostics.Report(context.fileSystem.HostPathText(path) + Cp850(", línea ").str() +
                               NumberText(faultyLine) + ": " + problem);
    ReportErrorWithLine(ErrorCode::kDamagedHistory, path);
  }
  return history;
}

void WriteCensusHistory(const CensusHistory& history, std::int16_t turn,
                        const std::vector<std::string>& rows, ReportFileWriter& file) {
  history.WriteMerged(file, turn, rows);
}

}  // namespace quorbix

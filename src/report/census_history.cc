#include "report/census_history.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "report/census_csv.h"
#include "state/error_blocks.h"

namespace quorbix {

namespace {

constexpr std::size_t kReadStretch = 256 * 1024;

std::string ReadWholeFile(FileSystem& fileSystem, std::string_view path) {
  const std::unique_ptr<RecordFileReader> reader =
      fileSystem.OpenRecordFile(path, kMaxHistoryFileSize);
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
    return Fault(1, faultyLine, Text850("el archivo es demasiado grande para un historial"),
                 problem);
  }
  const std::string_view all(text_);
  // Rows a spreadsheet saved in another form, in this program's own; put after the file's text
  // once it is read.
  std::string rewritten;
  std::vector<std::size_t> rewrittenRows;
  std::string own;
  CensusCsvRow row;
  std::size_t lineNumber = 0;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  for (std::size_t start = all.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
       start < all.size();) {
    ++lineNumber;
    const std::size_t next = all.find('\n', start);
    const std::size_t end =
        next != std::string_view::npos && next > start && all[next - 1] == '\r' ? next - 1 : next;
    std::string_view line = all.substr(start, end - start);
    if (next == std::string_view::npos || line.find('\r') != std::string_view::npos) {
      return Fault(lineNumber, faultyLine, Text850("la línea no termina en CR LF ni en LF"),
                   problem);
    }
    const bool quoted = line.find('"') != std::string_view::npos;
    if (quoted) {
      if (std::optional<std::string> form = InOwnCsvForm(line)) own = std::move(*form);
    }
    const bool inOtherForm = quoted && !own.empty() && own != line;
    if (inOtherForm) line = own;
    if (lineNumber == 1) {
      if (line != kCensusCsvHeader) {
        return Fault(1, faultyLine,
                     FormatText(Text850("la cabecera no es {1}"), {kCensusCsvHeader}), problem);
      }
    } else {
      if (!ParseCensusCsvRow(line, row, problem)) {
        faultyLine = lineNumber;
        return false;
      }
      if (inOtherForm) rewrittenRows.push_back(rows_.size());
      rows_.push_back(
          {{row.turn, static_cast<std::uint8_t>(row.sector), static_cast<std::uint8_t>(row.race)},
           static_cast<std::uint32_t>(lineNumber),
           static_cast<std::uint32_t>(inOtherForm ? rewritten.size() : start),
           static_cast<std::uint32_t>(line.size())});
      if (inOtherForm) rewritten += line;
    }
    own.clear();
    start = next + 1;
  }
  if (lineNumber == 0)
    return Fault(1, faultyLine, Text850("el archivo no tiene cabecera"), problem);
  if (!rewritten.empty()) {
    if (text_.size() + rewritten.size() > std::numeric_limits<std::uint32_t>::max()) {
      return Fault(1, faultyLine, Text850("el archivo es demasiado grande para un historial"),
                   problem);
    }
    const auto base = static_cast<std::uint32_t>(text_.size());
    text_ += rewritten;
    for (const std::size_t k : rewrittenRows) rows_[k].offset += base;
  }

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
    return Fault(second, faultyLine,
                 FormatText(Text850("repite el turno, el sector y la raza de la línea {1}"),
                            {NumberText(first)}),
                 problem);
  }
  return true;
}

std::pair<std::vector<CensusHistory::Row>::const_iterator,
          std::vector<CensusHistory::Row>::const_iterator>
CensusHistory::TurnRows(std::int16_t turn) const {
  const auto before =
      std::lower_bound(rows_.begin(), rows_.end(), turn,
                       [](const Row& row, std::int16_t t) { return row.key.turn < t; });
  const auto after = std::upper_bound(
      before, rows_.end(), turn, [](std::int16_t t, const Row& row) { return t < row.key.turn; });
  return {before, after};
}

std::uint64_t CensusHistory::MergedSize(std::int16_t turn,
                                        const std::vector<std::string>& rows) const {
  constexpr std::uint64_t kLineEnd = 2;  // CR LF
  std::uint64_t size = kCensusCsvHeader.size() + kLineEnd;
  const auto [before, after] = TurnRows(turn);
  const auto addKept = [&](auto from, auto to) {
    for (auto row = from; row != to; ++row) size += row->length + kLineEnd;
  };
  addKept(rows_.begin(), before);
  for (const std::string& row : rows) size += row.size() + kLineEnd;
  addKept(after, rows_.end());
  return size;
}

void CensusHistory::WriteMerged(ReportFileWriter& writer, std::int16_t turn,
                                const std::vector<std::string>& rows) const {
  const auto [before, after] = TurnRows(turn);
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
        throw std::logic_error(FormatText(Text850("una fila del recuento no se lee: {1}"), {text}));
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
      throw PlatformError(FormatText(Text850("{1}: el historial es un directorio"),
                                     {context.fileSystem.HostPathText(path)}));
    }
    if (context.fileSystem.IdentityOf(path)) {
      throw PlatformError(
          FormatText(Text850("{1}: el historial no es un archivo normal (oculto o de sistema)"),
                     {context.fileSystem.HostPathText(path)}));
    }
    return history;
  }
  std::size_t faultyLine = 0;
  std::string problem;
  if (!history.Parse(ReadWholeFile(context.fileSystem, path), faultyLine, problem)) {
    context.diagnostics.Report(
        FormatText(Text850("{1}, línea {2}: {3}"),
                   {context.fileSystem.HostPathText(path), NumberText(faultyLine), problem}));
    context.diagnostics.Report(
        Text850("para seguir, guarda una copia del historial y, si lo editaste en una hoja de "
                "cálculo, guárdalo de nuevo como CSV UTF-8 separado por comas; sin el archivo, el "
                "historial empieza de nuevo"));
    ReportErrorWithLine(ErrorCode::kDamagedHistory, path);
  }
  return history;
}

void WriteCensusHistory(const CensusHistory& history, std::int16_t turn,
                        const std::vector<std::string>& rows, const std::string& historyPath,
                        const std::function<ReportFileWriter&()>& open) {
  const std::uint64_t size = history.MergedSize(turn, rows);
  if (size > kMaxHistoryFileSize) {
    throw LimitExceeded(FormatText(
        Text850("el historial {1} tendría {2} bytes con el turno {3} (máximo {4} MiB); no se "
                "escribe nada: empiece un historial nuevo con otro nombre"),
        {TrimTrailingSpaces(historyPath), NumberText(size), NumberText(turn),
         NumberText(kMaxHistoryFileSize / (1024 * 1024))}));
  }
  history.WriteMerged(open(), turn, rows);
}

}  // namespace quorbix

#include "report/census_history.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <tuple>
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

// Reads until a stretch comes back short. A file of 600 KiB takes three reads, the last giving 88
// KiB; one of exactly 256 KiB takes a second read that gives nothing.
std::string ReadWholeFile(FileSystem& fileSystem, std::string_view path) {
  const std::unique_ptr<RecordFileReader> reader =
      fileSystem.OpenRecordFile(path, kMaxHistoryFileSize);
  std::string text;
  for (;;) {
    const std::size_t before = text.size();
    // The string grows first because ReadAt writes straight into it; the second resize cuts off
    // the part that was not filled.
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

// The lines of a history one at a time, each judged as Parse judges it: the header first, then
// rows, each in this program's form.
class HistoryLineReader {
 public:
  // Takes the next line: `text` up to its LF, which `ended` says it had. Returns false with
  // `problem` when the line is at fault; else `IsRow()` tells whether it was a row, whose form
  // `Form()` gives (in this program's form) and `Row()` parsed.
  bool Take(std::string_view text, bool ended, std::string& problem) {
    ++number_;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (number_ == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (ended && text.ends_with('\r')) text.remove_suffix(1);
    // The usual row, read at once: it holds no CR and no quote.
    if (number_ > 1 && ended && ParseUsualCensusCsvRow(text, row_)) {
      isRow_ = true;
      rewritten_ = false;
      form_ = text;
      return true;
    }
    if (!ended || text.find('\r') != std::string_view::npos) {
      problem = Text850("la línea no termina en CR LF ni en LF");
      return false;
    }
    own_.clear();
    rewritten_ = false;
    if (text.find('"') != std::string_view::npos) {
      if (std::optional<std::string> form = InOwnCsvForm(text)) own_ = std::move(*form);
    }
    if (!own_.empty() && own_ != text) {
      text = own_;
      rewritten_ = true;
    }
    form_ = text;
    if (number_ == 1) {
      isRow_ = false;
      if (text != kCensusCsvHeader) {
        problem = FormatText(Text850("la cabecera no es {1}"), {kCensusCsvHeader});
        return false;
      }
      return true;
    }
    isRow_ = true;
    return ParseCensusCsvRow(text, row_, problem);
  }

  std::size_t Number() const { return number_; }
  bool IsRow() const { return isRow_; }
  // Valid until the next Take.
  std::string_view Form() const { return form_; }
  bool Rewritten() const { return rewritten_; }
  const CensusCsvRow& Row() const { return row_; }

 private:
  std::size_t number_ = 0;
  bool isRow_ = false;
  bool rewritten_ = false;
  std::string own_;
  std::string_view form_;
  CensusCsvRow row_;
};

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
  HistoryLineReader lines;
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t next = all.find('\n', start);
    const bool ended = next != std::string_view::npos;
    const std::string_view text = all.substr(start, (ended ? next : all.size()) - start);
    if (!lines.Take(text, ended, problem)) {
      faultyLine = lines.Number();
      return false;
    }
    if (lines.IsRow()) {
      const CensusCsvRow& row = lines.Row();
      const std::string_view form = lines.Form();
      if (lines.Rewritten()) rewrittenRows.push_back(rows_.size());
      rows_.push_back(
          {{row.turn, static_cast<std::uint8_t>(row.sector), static_cast<std::uint8_t>(row.race)},
           static_cast<std::uint32_t>(lines.Number()),
           static_cast<std::uint32_t>(lines.Rewritten()
                                          ? rewritten.size()
                                          : static_cast<std::size_t>(form.data() - all.data())),
           static_cast<std::uint32_t>(form.size())});
      if (lines.Rewritten()) rewritten += form;
    }
    start = next + 1;
  }
  if (lines.Number() == 0)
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

// Gives the first row of the turn and the first row after it. Both searches need the order that
// Parse leaves. A turn that is not there gives the same position twice, the place where it
// belongs: with rows of turns 3, 3, 5, 5, turn 4 gives index 2 for both.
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

// Must count exactly the lines that WriteMerged writes, so the two have to change together. A kept
// row counts two bytes for its end even if it ended in LF alone, because it is written again with
// CR LF.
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
  // The new rows go in as they come, neither sorted nor checked against `turn`; the caller has to
  // pass rows of that turn in ascending order.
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

namespace {

// Something at `path` that is no ordinary file (a folder, or on Windows a hidden or system file)
// may be the history itself: it is never replaced by this turn's rows alone. A file that cannot
// be written: error 99, whose diagnostic is this text. Returns whether an ordinary file is there.
bool HistoryFileExists(RunContext& context, const std::string& path) {
  if (context.fileSystem.FindOrdinaryFile(path)) return true;
  if (context.fileSystem.DirectoryExists(path)) {
    throw PlatformError(FormatText(Text850("{1}: el historial es un directorio"),
                                   {context.fileSystem.HostPathText(path)}));
  }
  if (context.fileSystem.IdentityOf(path)) {
    throw PlatformError(
        FormatText(Text850("{1}: el historial no es un archivo normal (oculto o de sistema)"),
                   {context.fileSystem.HostPathText(path)}));
  }
  return false;
}

[[noreturn]] void RefuseHistory(RunContext& context, const std::string& path,
                                std::size_t faultyLine, const std::string& problem) {
  context.diagnostics.Report(
      FormatText(Text850("{1}, línea {2}: {3}"),
                 {context.fileSystem.HostPathText(path), NumberText(faultyLine), problem}));
  context.diagnostics.Report(
      Text850("para seguir, guarda una copia del historial y, si lo editaste en una hoja de "
              "cálculo, guárdalo de nuevo como CSV UTF-8 separado por comas; sin el archivo, el "
              "historial empieza de nuevo"));
  ReportErrorWithLine(ErrorCode::kDamagedHistory, path);
}

// A checksum of a file's bytes, eight at a time, whatever stretches they are read in, so that a
// second reading can tell whether the file is still the one the first reading checked. No
// defence against a forger, who could write any valid history in the first place.
class HistoryChecksum {
 public:
  void Add(std::string_view bytes) {
    std::size_t k = 0;
    for (; k < bytes.size() && held_ != 0; ++k) Take(bytes[k]);
    for (; k + 8 <= bytes.size() && (words_ % kLanes) != 0; k += 8) Mix(WordAt(bytes, k));
    // Four words at a time, one in each lane: four chains of multiplications, not one.
    for (; k + 8 * kLanes <= bytes.size(); k += 8 * kLanes) {
      for (std::size_t lane = 0; lane < kLanes; ++lane)
        lanes_[lane] = (lanes_[lane] ^ WordAt(bytes, k + 8 * lane)) * kPrime;
      words_ += kLanes;
    }
    for (; k + 8 <= bytes.size(); k += 8) Mix(WordAt(bytes, k));
    for (; k < bytes.size(); ++k) Take(bytes[k]);
  }
  std::uint64_t Value() const {
    std::uint64_t value = words_ * 8 + held_;
    for (const std::uint64_t lane : lanes_) value = (value ^ lane) * kPrime;
    return (value ^ tail_) * kPrime;
  }

 private:
  static constexpr std::uint64_t kPrime = 0x100000001B3ULL;
  static constexpr std::size_t kLanes = 4;
  // Little-endian, as Take puts together the bytes of a word read in pieces.
  static std::uint64_t WordAt(std::string_view bytes, std::size_t at) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, bytes.data() + at, sizeof word);
    } else {
      for (std::size_t b = 8; b-- > 0;)
        word = (word << 8) | static_cast<std::uint8_t>(bytes[at + b]);
    }
    return word;
  }
  void Mix(std::uint64_t word) {
    std::uint64_t& lane = lanes_[words_ % kLanes];
    lane = (lane ^ word) * kPrime;
    ++words_;
  }
  void Take(char byte) {
    tail_ |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(byte)) << (8 * held_);
    if (++held_ == 8) {
      Mix(tail_);
      tail_ = 0;
      held_ = 0;
    }
  }
  std::uint64_t lanes_[kLanes] = {0xCBF29CE484222325ULL, 1, 2, 3};
  std::uint64_t words_ = 0;
  std::uint64_t tail_ = 0;
  unsigned held_ = 0;
};

// A file's lines read in stretches of kReadStretch bytes: the memory of one stretch, whatever
// the file's size. A line longer than a stretch is given cut, as one without its LF. Every byte
// read goes into a checksum, so that a second reading can tell whether the file changed.
class StreamedLines {
 public:
  explicit StreamedLines(std::unique_ptr<RecordFileReader> reader)
      : reader_(std::move(reader)), buffer_(kReadStretch, '\0') {}

  // The next line without its LF, and whether it had one; false at the end of the file.
  bool Next(std::string_view& line, bool& ended) {
    for (;;) {
      const std::size_t lf = std::string_view(buffer_).substr(0, end_).find('\n', pos_);
      if (lf != std::string_view::npos) {
        line = std::string_view(buffer_).substr(pos_, lf - pos_);
        ended = true;
        lineOffset_ = offset_ - (end_ - pos_);
        pos_ = lf + 1;
        return true;
      }
      if (atEnd_ || (pos_ == 0 && end_ == buffer_.size())) {
        if (pos_ == end_) return false;
        cut_ = !atEnd_;
        line = std::string_view(buffer_).substr(pos_, end_ - pos_);
        lineOffset_ = offset_ - (end_ - pos_);
        ended = false;
        pos_ = end_;
        return true;
      }
      Refill();
    }
  }

  // Whether the line Next gave last was cut, longer than a stretch: no history's row is.
  bool Cut() const { return cut_; }
  // Where in the file the line Next gave last starts.
  std::uint64_t LineOffset() const { return lineOffset_; }
  std::uint64_t Size() const { return offset_; }
  std::uint64_t Checksum() const { return checksum_.Value(); }

 private:
  // Moves the unread bytes to the front and reads after them.
  void Refill() {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    const std::size_t room = buffer_.size() - end_;
    const std::size_t read = std::min(
        room,
        reader_->ReadSome(offset_,
                          std::span(reinterpret_cast<std::uint8_t*>(buffer_.data() + end_), room)));
    checksum_.Add(std::string_view(buffer_).substr(end_, read));
    offset_ += read;
    end_ += read;
    if (read < room) atEnd_ = true;
  }

  std::unique_ptr<RecordFileReader> reader_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t offset_ = 0;  // of the end of the bytes read
  std::uint64_t lineOffset_ = 0;
  HistoryChecksum checksum_;
  bool atEnd_ = false;
  bool cut_ = false;
};

std::unique_ptr<StreamedLines> OpenStreamedLines(FileSystem& files, const std::string& path) {
  return std::make_unique<StreamedLines>(files.OpenRecordFile(path, kMaxHistoryFileSize));
}

constexpr std::uint64_t kLineEnd = 2;  // CR LF

// The merge of a history in this program's own form: its bytes read again in stretches, the
// kept ones written in runs of whole lines (each run without its last CR LF, which the writer
// puts back), `place` called where this turn's rows go. Returns the checksum of every byte.
std::uint64_t CopyOwnForm(const HistoryScan& scan, RecordFileReader& reader,
                          ReportFileWriter& writer, const std::function<void()>& place,
                          const std::function<PlatformError()>& changed) {
  std::string buffer(kReadStretch, '\0');
  HistoryChecksum checksum;
  std::uint64_t start = 0;  // the file offset of buffer[0]
  std::size_t held = 0;
  bool placed = false;
  const auto write = [&](std::uint64_t from, std::uint64_t to) {
    if (from >= to) return;
    writer.WriteLine(std::string_view(buffer).substr(static_cast<std::size_t>(from - start),
                                                     static_cast<std::size_t>(to - from - 2)));
  };
  for (;;) {
    const std::size_t room = buffer.size() - held;
    const std::size_t read = std::min(
        room,
        reader.ReadSome(start + held,
                        std::span(reinterpret_cast<std::uint8_t*>(buffer.data() + held), room)));
    checksum.Add(std::string_view(buffer).substr(held, read));
    held += read;
    const bool atEnd = read < room;
    // Whole lines only: up to the last LF held.
    const std::size_t lf = std::string_view(buffer).substr(0, held).rfind('\n');
    const std::size_t whole = lf == std::string_view::npos ? 0 : lf + 1;
    if ((atEnd && whole != held) || (!atEnd && whole == 0)) throw changed();
    const std::uint64_t end = start + whole;
    write(std::max(start, scan.rowsStart), std::min(end, scan.turnStart));
    if (!placed && end >= scan.turnStart) {
      place();
      placed = true;
    }
    write(std::max(start, scan.turnEnd), end);
    std::memmove(buffer.data(), buffer.data() + whole, held - whole);
    held -= whole;
    start = end;
    if (atEnd) break;
  }
  if (!placed) place();
  if (start != scan.fileSize) throw changed();
  return checksum.Value();
}

}  // namespace

CensusHistory ReadCensusHistory(RunContext& context, const std::string& historyPath) {
  const std::string path = TrimTrailingSpaces(historyPath);
  CensusHistory history;
  if (!HistoryFileExists(context, path)) return history;
  std::size_t faultyLine = 0;
  std::string problem;
  if (!history.Parse(ReadWholeFile(context.fileSystem, path), faultyLine, problem)) {
    RefuseHistory(context, path, faultyLine, problem);
  }
  return history;
}

HistoryScan ScanCensusHistory(RunContext& context, const std::string& historyPath,
                              std::int16_t turn) {
  const std::string path = TrimTrailingSpaces(historyPath);
  HistoryScan scan;
  scan.keptSize = kCensusCsvHeader.size() + kLineEnd;
  if (!HistoryFileExists(context, path)) return scan;
  scan.exists = true;
  const std::unique_ptr<StreamedLines> file = OpenStreamedLines(context.fileSystem, path);
  HistoryLineReader lines;
  std::string problem;
  // The key of the row before, and the first row whose key repeats it: reported once every line
  // has been read, as a whole reading finds it.
  std::tuple<std::int16_t, int, int> before{};
  std::size_t repeatedLine = 0;
  std::string_view text;
  bool ended = false;
  // Whether every line is in this program's form, CR LF included: the kept rows are then
  // copied as they are; and where this turn's rows begin and end (or would).
  bool ownForm = true;
  PastTurnsAdder adder(scan.otherTurns);
  while (file->Next(text, ended)) {
    ownForm = ownForm && text.ends_with('\r');
    if (file->Cut()) {
      RefuseHistory(context, path, lines.Number() + 1,
                    std::string(Text850("la línea es demasiado larga para un historial")));
    }
    if (!lines.Take(text, ended, problem)) RefuseHistory(context, path, lines.Number(), problem);
    ownForm = ownForm && !lines.Rewritten() && lines.Form().size() + 1 == text.size();
    if (!lines.IsRow()) {
      scan.rowsStart = scan.turnStart = scan.turnEnd = file->LineOffset() + text.size() + 1;
      continue;
    }
    const CensusCsvRow& row = lines.Row();
    if (row.turn <= turn) scan.turnEnd = file->LineOffset() + text.size() + 1;
    if (row.turn < turn) scan.turnStart = scan.turnEnd;

    const std::tuple<std::int16_t, int, int> key{row.turn, row.sector, row.race};
    if (lines.Number() > 2 && key <= before) {
      if (key < before) {
        // Out of order (a spreadsheet sorted it otherwise): read whole, sorted.
        HistoryScan sorted;
        sorted.exists = true;
        sorted.whole = ReadCensusHistory(context, path);
        sorted.otherTurns = SummarizePastTurns(sorted.whole->KeptRows(turn), turn);
        return sorted;
      }
      if (repeatedLine == 0) repeatedLine = lines.Number();
    }
    before = key;
    if (row.turn == turn) continue;
    scan.keptSize += lines.Form().size() + kLineEnd;
    adder.Add(row);
  }
  if (lines.Number() == 0)
    RefuseHistory(context, path, 1, std::string(Text850("el archivo no tiene cabecera")));
  if (repeatedLine != 0) {
    RefuseHistory(context, path, repeatedLine,
                  FormatText(Text850("repite el turno, el sector y la raza de la línea {1}"),
                             {NumberText(repeatedLine - 1)}));
  }
  scan.fileSize = file->Size();
  scan.checksum = file->Checksum();
  scan.ownForm = ownForm;
  return scan;
}

void WriteCensusHistory(const HistoryScan& scan, FileSystem& files, std::int16_t turn,
                        const std::vector<std::string>& rows, const std::string& historyPath,
                        const std::function<ReportFileWriter&()>& open) {
  std::uint64_t size = scan.whole ? scan.whole->MergedSize(turn, rows) : scan.keptSize;
  if (!scan.whole) {
    for (const std::string& row : rows) size += row.size() + kLineEnd;
  }
  if (size > kMaxHistoryFileSize) {
    throw LimitExceeded(FormatText(
        Text850("el historial {1} tendría {2} bytes con el turno {3} (máximo {4} MiB); no se "
                "escribe nada: empiece un historial nuevo con otro nombre"),
        {TrimTrailingSpaces(historyPath), NumberText(size), NumberText(turn),
         NumberText(kMaxHistoryFileSize / (1024 * 1024))}));
  }
  ReportFileWriter& writer = open();
  if (scan.whole) {
    scan.whole->WriteMerged(writer, turn, rows);
    return;
  }
  writer.WriteLine(kCensusCsvHeader);
  bool placed = false;
  const auto place = [&] {
    for (const std::string& row : rows) writer.WriteLine(row);
    placed = true;
  };
  if (scan.exists) {
    // The file read again, as the scan found it: its rows in order, each in this program's form.
    const std::string path = TrimTrailingSpaces(historyPath);
    const auto changed = [&] {
      return PlatformError(
          FormatText(Text850("{1}: el historial cambió mientras se leía; no se escribe nada"),
                     {files.HostPathText(path)}));
    };
    if (scan.ownForm) {
      const std::unique_ptr<RecordFileReader> reader =
          files.OpenRecordFile(path, kMaxHistoryFileSize);
      if (CopyOwnForm(scan, *reader, writer, place, changed) != scan.checksum) throw changed();
      return;
    }
    const std::unique_ptr<StreamedLines> file = OpenStreamedLines(files, path);
    std::string_view text;
    bool ended = false;
    bool header = true;
    std::string own;
    while (file->Next(text, ended)) {
      if (header) {
        header = false;
        continue;
      }
      if (text.ends_with('\r')) text.remove_suffix(1);
      if (text.find('"') != std::string_view::npos) {
        std::optional<std::string> form = InOwnCsvForm(text);
        if (!form) throw changed();
        own = std::move(*form);
        text = own;
      }
      int rowTurn = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rowTurn);
      if (error != std::errc() || end == text.data() + text.size() || *end != ',') throw changed();
      if (rowTurn == turn) continue;
      if (rowTurn > turn && !placed) place();
      writer.WriteLine(text);
    }
    if (file->Size() != scan.fileSize || file->Checksum() != scan.checksum) throw changed();
  }
  if (!placed) place();
}

}  // namespace quorbix

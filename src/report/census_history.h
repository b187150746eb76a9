// The history of the census over the turns: the census rows (census_csv.h) of every turn a run
// was made for, under the same header, sorted by turn, sector and race, one row for each. Each
// run puts this turn's rows in place of those the history held for the turn.
//
// The history is the one file that holds data of earlier runs, so it is read strictly: a file
// that is not what this program writes (its header, rows that parse, a line end after every
// line, no row twice) is refused and left as it is. What a spreadsheet changes when it saves the
// file again is taken: LF line ends, a UTF-8 byte-order mark, fields quoted that need not be;
// the merged history is written in this program's own form.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "report/census_csv.h"
#include "report/past_turns.h"
#include "state/run_context.h"
#include "state/run_values.h"

namespace quorbix {

class CensusHistory {
 public:
  // Takes the whole text of a history file. Returns false when it is not a history, with the
  // number of the first line found at fault and what is wrong with it (Spanish, CP850).
  bool Parse(std::string text, std::size_t& faultyLine, std::string& problem);

  // Writes the merged history: the header, this history's rows of turns other than `turn` in
  // this program's form, and `rows` (the census rows of `turn`, in order) in their place.
  void WriteMerged(ReportFileWriter& writer, std::int16_t turn,
                   const std::vector<std::string>& rows) const;

  // The size in bytes of what WriteMerged would write.
  std::uint64_t MergedSize(std::int16_t turn, const std::vector<std::string>& rows) const;

  std::size_t RowCount() const { return rows_.size(); }

  // The rows of the turns other than `turn`, read back in order: the turns the standings page
  // charts beside this one.
  std::vector<CensusCsvRow> KeptRows(std::int16_t turn) const;

 private:
  struct Key {
    std::int16_t turn;
    std::uint8_t sector;
    std::uint8_t race;
    friend auto operator<=>(const Key&, const Key&) = default;
  };
  // A row of text_, where it stands and the line it was read from.
  struct Row {
    Key key;
    std::uint32_t lineNumber;
    std::uint32_t offset;
    std::uint32_t length;
  };

  // Where the rows of `turn` begin and end in rows_: those before and after them are kept.
  std::pair<std::vector<Row>::const_iterator, std::vector<Row>::const_iterator> TurnRows(
      std::int16_t turn) const;

  std::string text_;
  std::vector<Row> rows_;
};

// Reads the history at `historyPath`; a file that does not exist is an empty history. A file that
// is not a history ends the run with error 8, a diagnostic naming the line.
CensusHistory ReadCensusHistory(RunContext& context, const std::string& historyPath);

// The history as a run finds it, read once as a stream before any output is written: checked,
// its turns other than this run's summed up for the page, and what merging it needs. A
// history out of order (a spreadsheet sorted it otherwise) is held whole, sorted.
struct HistoryScan {
  bool exists = false;
  std::uint64_t fileSize = 0;
  std::uint64_t checksum = 0;  // of the bytes read, to tell whether a second reading saw them
  std::uint64_t keptSize = 0;  // of the merged history without this turn's rows
  // Every line in this program's form, CR LF included: the rows kept are copied as they are,
  // those from rowsStart to turnStart and from turnEnd on (byte offsets of lines' starts), this
  // turn's rows in the place between.
  bool ownForm = false;
  std::uint64_t rowsStart = 0;
  std::uint64_t turnStart = 0;
  std::uint64_t turnEnd = 0;
  PastTurns otherTurns;
  std::optional<CensusHistory> whole;
};

// Reads the history at `historyPath` for a run on `turn`, without holding it; a file that does
// not exist is an empty history. A file that is not a history ends the run with error 8, a
// diagnostic naming the line, as ReadCensusHistory does.
HistoryScan ScanCensusHistory(RunContext& context, const std::string& historyPath,
                              std::int16_t turn);

// Writes the history `scan` found merged with the census rows of `turn` to the file `open`
// gives, which it calls once, reading the history again from `files` and putting `rows` in the
// place of the turn's old ones. A merged history larger than kMaxHistoryFileSize, which no later
// run could read, is error 99 before the file is opened, with a diagnostic naming
// `historyPath`; a history that changed since the scan is error 99, its merge not put in place.
void WriteCensusHistory(const HistoryScan& scan, FileSystem& files, std::int16_t turn,
                        const std::vector<std::string>& rows, const std::string& historyPath,
                        const std::function<ReportFileWriter&()>& open);

}  // namespace quorbix

/*
 * Checks how a census history is read, refused and merged, by comparing exact bytes, exit statuses
 * and diagnostic lines. The early tests hand text straight to Parse and read the result of
 * WriteMerged from an in-memory file; the ones on error statuses go through a fixture whose Catch
 * turns a failing run into a number. The later tests drive the streamed pair, where
 * ScanCensusHistory must come first and WriteCensusHistory then reads the same file again. The
 * whole-file merge serves there as the reference: the stream has to give the same bytes, the same
 * figures and the same refusals.
 */
#include "report/census_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp850.h"
#include "report/census_csv.h"
#include "state/error_blocks.h"
#include "testing/recording_diagnostics.h"
#include "testing/report_fixture.h"

namespace quorbix {
namespace {

using testing::ReportFixture;

const std::string kHeader = "turno,sector,raza,nombre,planetas,completado\r\n";
constexpr std::string_view kPath = "C:\\JUEGO\\HIST.CSV";

// Reads the history at kPath as a run does; the exit status.
int ReadHistory(testing::ReportFixture& f, CensusHistory* history = nullptr) {
  // Catch gives 0 when the body runs to its end. A run that ends with an error leaves before the
  // assignment, so `*history` then keeps what it held.
  return f.services.Catch([&] {
    CensusHistory read = ReadCensusHistory(f.services.context, std::string(kPath));
    if (history != nullptr) *history = std::move(read);
  });
}

// The merged history as written for `turn` with `rows`.
std::string Merged(const CensusHistory& history, std::int16_t turn,
                   const std::vector<std::string>& rows) {
  // A file system of its own, so merging here can't disturb the history a fixture holds at the
  // same path.
  MemoryFileSystem fs;
  fs.AddDirectory("C:\\JUEGO");
  const auto writer = fs.CreateReportFile(kPath);
  history.WriteMerged(*writer, turn, rows);
  writer->Commit();
  return fs.Contents(kPath);
}

CensusHistory Parsed(const std::string& text) {
  CensusHistory history;
  std::size_t line = 0;
  std::string problem;
  // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a function
  // returning a history can't do. After a failure the caller goes on with whatever Parse left.
  EXPECT_TRUE(history.Parse(text, line, problem)) << "line " << line << ": " << problem;
  return history;
}

TEST(CensusHistory, ThisTurnsRowsReplaceTheTurnsRowsAndOthersStay) {
  const std::string turn1 = "1,1,1,Fed,3,0\r\n1,2,1,Fed,0,0\r\n";
  const std::string turn3 = "3,1,1,Fed,5,1\r\n";
  const CensusHistory history = Parsed(kHeader + turn1 + turn3);
  EXPECT_EQ(history.RowCount(), 3u);
  // Turn 2 is not in the history, so nothing is replaced and its row lands between turns 1 and 3.
  EXPECT_EQ(Merged(history, 2, {"2,1,1,Fed,4,1"}), kHeader + turn1 + "2,1,1,Fed,4,1\r\n" + turn3);
  EXPECT_EQ(Merged(history, 3, {"3,1,1,Fed,6,1", "3,2,1,Fed,1,0"}),
            kHeader + turn1 + "3,1,1,Fed,6,1\r\n3,2,1,Fed,1,0\r\n");
  // Turns are signed and ordered as numbers: -1 goes before turn 1, straight after the header.
  EXPECT_EQ(Merged(history, -1, {"-1,1,1,Fed,0,0"}),
            kHeader + "-1,1,1,Fed,0,0\r\n" + turn1 + turn3);
  // With no new rows the turn's old ones still go, so merging an empty list removes the turn.
  EXPECT_EQ(Merged(history, 1, {}), kHeader + turn3);
  EXPECT_EQ(Merged(Parsed(kHeader), 5, {"5,1,1,Fed,0,0"}), kHeader + "5,1,1,Fed,0,0\r\n");
}

// The turn weighs most, then the sector, then the race: 1/2/1 comes before 3/1/1 although its
// sector is higher, and 3/1/1 before 3/1/2. Turn 2 has no rows here and gets none, so the merge
// shows the sorting alone.
TEST(CensusHistory, RowsOutOfOrderAreSorted) {
  const CensusHistory history =
      Parsed(kHeader + "3,1,2,Liz,0,0\r\n1,2,1,Fed,0,0\r\n3,1,1,Fed,0,0\r\n");
  EXPECT_EQ(Merged(history, 2, {}),
            kHeader + "1,2,1,Fed,0,0\r\n3,1,1,Fed,0,0\r\n3,1,2,Liz,0,0\r\n");
}

TEST(CensusHistory, TextsThatAreNoHistoryAreRefusedNamingTheLine) {
  struct Case {
    std::string text;
    std::size_t line;
  };
  const std::vector<Case> cases = {
      {"", 1},
      {"turno,sector,raza,nombre,planetas,completado", 1},
      {"turno;sector;raza;nombre;planetas;completado\r\n", 1},
      {"TURNO,SECTOR,RAZA,NOMBRE,PLANETAS,COMPLETADO\r\n", 1},
      {"\xef\xbb\xbf\xef\xbb\xbf" + kHeader, 1},
      {"\"turno\";sector,raza,nombre,planetas,completado\r\n", 1},
      {kHeader + "1\r,1,1,Fed,0,0\n", 2},
      {kHeader + "1,1,1,Fed,0,0\r\r\n", 2},
      {kHeader + "1,1,1,Fed,0,0\r\n1,2,1,Fed,0,0", 3},  // cut short
      {kHeader + "1,1,1,Fed,0,0\r\n1,2,1,Fed,0,0\r", 3},
      {kHeader + "1,1,1,Fed,0,0\r\n\r\n", 3},
      {kHeader + "1,1,1,Fed,0,0\r\n1;2;1;Fed;0;0\r\n", 3},
      {kHeader + "\"1,1\",1,Fed,0,0\r\n", 2},
      {kHeader + "1,1,1,\"Fed\"x,0,0\r\n", 2},
      {kHeader + "1,1,1,F\"ed,0,0\n", 2},
      {kHeader + "\"1\",1,1,\"Fed,0,0\n", 2},
      {kHeader + "1,1,1,\"Fed\r\n,\",0,0\r\n", 2},  // no line end inside a field is written
      {kHeader + "1,1,1,Fed,0,0\r\n2,1,1,Fed,0,0\r\n1,1,1,Liz,0,0\r\n", 4},
      {kHeader + kHeader, 2},
  };
  for (const Case& c : cases) {
    CensusHistory history;
    // No case expects 0, so a Parse that refuses without setting the line fails here.
    std::size_t line = 0;
    std::string problem;
    EXPECT_FALSE(history.Parse(c.text, line, problem)) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
    EXPECT_FALSE(problem.empty()) << c.text;
  }
}

// What a spreadsheet does to the file when it saves it again is read, and the merged history is
// written in this program's own form.
TEST(CensusHistory, ASpreadsheetsFormIsReadAndWrittenBackInTheOwnForm) {
  // The expected form keeps quotes only around the name with a comma in it, where they are needed.
  const std::string own = kHeader + "1,1,1,Fed,3,0\r\n1,1,2,\"L,iz\",0,1\r\n";
  const std::vector<std::string> forms = {
      "turno,sector,raza,nombre,planetas,completado\n1,1,1,Fed,3,0\n1,1,2,\"L,iz\",0,1\n",
      "\xef\xbb\xbf" + own,
      "\xef\xbb\xbfturno,sector,raza,nombre,planetas,completado\n1,1,1,Fed,3,0\r\n"
      "1,1,2,\"L,iz\",0,1\n",
      "\"turno\",\"sector\",\"raza\",\"nombre\",\"planetas\",\"completado\"\r\n"
      "\"1\",\"1\",\"1\",\"Fed\",\"3\",\"0\"\r\n\"1\",\"1\",\"2\",\"L,iz\",\"0\",\"1\"\r\n",
      kHeader + "1,1,1,\"Fed\",3,0\n1,1,2,\"L,iz\",0,\"1\"\n",
  };
  for (const std::string& text : forms) {
    const CensusHistory history = Parsed(text);
    EXPECT_EQ(history.RowCount(), 2u) << text;
    // Turn 2 sorts after both rows of turn 1, so the output is the own form with the new row at
    // its end, whichever form was read.
    EXPECT_EQ(Merged(history, 2, {"2,1,1,Fed,4,1"}), own + "2,1,1,Fed,4,1\r\n") << text;
  }
}

TEST(CensusHistory, ADamagedFileEndsTheRunWithError8AndADiagnostic) {
  ReportFixture f;
  const RecordingDiagnostics& diagnostics = f.services.diagnostics;
  f.fileSystem.AddFile(kPath, kHeader + "1,1,1,Fed,0,0\r\n1,1,2,Liz,x,0\r\n");
  EXPECT_EQ(ReadHistory(f), 8);
  EXPECT_TRUE(f.console.Text().ends_with(
      "Error 008\n" + Cp850("El historial no es de este programa o está dañado:").str() + "\n" +
      std::string(kPath) + "\n" + std::string(68, '-') + "\n"))
      << f.console.Text();
  // ASSERT, because both lines are indexed below.
  ASSERT_EQ(diagnostics.lines.size(), 2u);
  EXPECT_EQ(diagnostics.lines[0],
            std::string(kPath) + Cp850(", línea 3: ").str() +
                Cp850("planetas no es un número entero de 0 a 4294967295").str());
  // How to recover.
  EXPECT_NE(diagnostics.lines[1].find("guarda una copia"), std::string::npos);
  EXPECT_NE(diagnostics.lines[1].find("CSV UTF-8 separado por comas"), std::string::npos);
}

TEST(CensusHistory, AMissingFileIsAnEmptyHistoryAndADirectoryIsRefused) {
  ReportFixture f;
  CensusHistory history;
  ASSERT_EQ(ReadHistory(f, &history), 0);
  EXPECT_EQ(history.RowCount(), 0u);
  // The same path now names a directory: that is 99 and not 8, since no text was read that could
  // be judged.
  f.fileSystem.AddDirectory(kPath);
  EXPECT_EQ(ReadHistory(f), 99);
}

TEST(CensusHistory, AHiddenFileIsRefusedNotReplaced) {
  // On Windows a hidden or system file is no ordinary file; it may be the history itself.
  ReportFixture f;
  const std::string old = kHeader + "1,1,1,Fed,0,0\r\n";
  // Were a hidden file taken for a missing one, the status would be 0 with an empty history, and a
  // merge would then drop its rows.
  f.fileSystem.AddFile(kPath, old, /*hidden=*/true);
  EXPECT_EQ(ReadHistory(f), 99);
  EXPECT_EQ(f.fileSystem.Contents(kPath), old);
}

TEST(CensusHistory, ManyTurnsMergeInOneStretch) {
  // A hundred turns of the largest census: every row is kept and the new turn lands in order.
  std::string text = kHeader;
  for (int turn = 1; turn <= 100; ++turn) {
    // Turn 50 is left out to make the gap the new row must fill, leaving 99 × 255 × 11 = 277,695
    // rows.
    if (turn == 50) continue;
    for (int sector = 1; sector <= 255; ++sector) {
      for (int race = 1; race <= 11; ++race) {
        text += std::to_string(turn) + "," + std::to_string(sector) + "," + std::to_string(race) +
                ",Fed,0,0\r\n";
      }
    }
  }
  const CensusHistory history = Parsed(text);
  EXPECT_EQ(history.RowCount(), 99u * 255 * 11);
  const std::string merged = Merged(history, 50, {"50,1,1,Fed,1,0"});
  // Every generated row ends in `Fed,0,0`, so the `1,0` ending makes this match the new row alone.
  const std::size_t at = merged.find("50,1,1,Fed,1,0\r\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(merged.substr(0, at).ends_with("49,255,11,Fed,0,0\r\n"));
  // The new row is 14 characters and its CR LF 2 more, so the next line starts 16 on.
  EXPECT_EQ(merged.substr(at + 16, 14), "51,1,1,Fed,0,0");
}

// The history as a run merges it: scanned, then read again as it is written.
std::string StreamMerged(ReportFixture& f, std::int16_t turn, const std::vector<std::string>& rows,
                         HistoryScan* scanned = nullptr) {
  std::string merged;
  EXPECT_EQ(f.services.Catch([&] {
    const HistoryScan scan = ScanCensusHistory(f.services.context, std::string(kPath), turn);
    // The output goes to a separate file system because the history is read again from the
    // fixture's while this is written.
    MemoryFileSystem out;
    out.AddDirectory("C:\\OUT");
    const auto writer = out.CreateReportFile("C:\\OUT\\H.CSV");
    WriteCensusHistory(scan, f.fileSystem, turn, rows, std::string(kPath),
                       [&]() -> ReportFileWriter& { return *writer; });
    writer->Commit();
    merged = out.Contents("C:\\OUT\\H.CSV");
    if (scanned != nullptr) *scanned = scan;
  }),
            0);
  return merged;
}

// Flattens the nested figures to one line for each turn and race, so two summaries compare as
// strings and a mismatch prints readably.
std::string Figures(const PastTurns& turns) {
  std::string text;
  for (const auto& [turn, races] : turns) {
    for (const auto& [race, figures] : races) {
      text += std::to_string(turn) + "/" + std::to_string(race) + " " + figures.name + " " +
              std::to_string(figures.planets) + ":";
      for (const int sector : figures.sectors) text += " " + std::to_string(sector);
      text += "\n";
    }
  }
  return text;
}

// The merge read as a stream writes the bytes the whole file's merge writes, and sums up the
// same figures, whatever form the history is in and wherever this turn's rows go.
TEST(CensusHistory, TheStreamedMergeIsTheWholeFilesMerge) {
  // Odd turns 1 to 29 with races 1, 4, 7 and 10 in 255 sectors: 15 × 255 × 4 = 15,300 rows. The
  // first has (1 × 1 + 1) % 40 = 2 planets, giving `1,1,1,R1,2,0`; the flag turns to 1 from 20
  // planets.
  std::string many = kHeader;
  for (int turn = 1; turn <= 30; turn += 2) {
    for (int sector = 1; sector <= 255; ++sector) {
      for (int race = 1; race <= 11; race += 3) {
        many += std::to_string(turn) + "," + std::to_string(sector) + "," + std::to_string(race) +
                ",R" + std::to_string(race) + "," + std::to_string((turn * sector + race) % 40) +
                "," + ((turn * sector + race) % 40 >= 20 ? "1" : "0") + "\r\n";
      }
    }
  }
  const std::vector<std::string> histories = {
      kHeader,
      kHeader + "1,1,1,Fed,3,0\r\n1,2,1,Fed,0,1\r\n3,1,1,Fed,5,1\r\n3,1,2,\"L,iz\",2,0\r\n",
      "\xef\xbb\xbf" + kHeader + "1,1,1,Fed,3,0\r\n3,1,1,Fed,5,1\r\n",
      "turno,sector,raza,nombre,planetas,completado\n1,1,1,Fed,3,0\n3,1,2,\"L,iz\",0,1\n",
      kHeader + "1,1,1,\"Fed\",3,0\r\n3,1,2,Liz,0,\"1\"\r\n",
      kHeader + "3,1,2,Liz,0,0\r\n1,2,1,Fed,0,0\r\n3,1,1,Fed,0,0\r\n",  // out of order
      many,
  };
  const std::vector<std::string> rowsOf2 = {"2,1,1,Fed,4,1", "2,2,1,Fed,1,0"};
  for (const std::string& text : histories) {
    // Against the longest history these turns fall before the first (-5), on existing ones (1, 3,
    // 17, 29), in a gap (2) and past the end (31, 400).
    for (const std::int16_t turn : {-5, 1, 2, 3, 17, 29, 31, 400}) {
      std::vector<std::string> rows;
      // Dropping the leading `2` and putting the turn in its place gives, for -5,
      // `-5,1,1,Fed,4,1`.
      for (const std::string& row : rowsOf2) rows.push_back(std::to_string(turn) + row.substr(1));
      ReportFixture f;
      f.fileSystem.AddFile(kPath, text);
      HistoryScan scan;
      const std::string streamed = StreamMerged(f, turn, rows, &scan);
      const CensusHistory whole = Parsed(text);
      EXPECT_EQ(streamed, Merged(whole, turn, rows)) << text.substr(0, 120) << " turn " << turn;
      EXPECT_EQ(Figures(scan.otherTurns), Figures(SummarizePastTurns(whole.KeptRows(turn), turn)))
          << text.substr(0, 120) << " turn " << turn;
    }
  }
  // No file: this turn's rows under the header.
  ReportFixture f;
  EXPECT_EQ(StreamMerged(f, 7, {"7,1,1,Fed,0,0"}), kHeader + "7,1,1,Fed,0,0\r\n");
}

// A text that is no history is refused by the stream on the line the whole reading names.
TEST(CensusHistory, TheStreamRefusesWhatTheWholeReadingRefusesOnTheSameLine) {
  // In the last text the two rows for 2/1/1 are not neighbours, so comparing each row with the one
  // before it would miss the repeat.
  const std::vector<std::string> texts = {
      "",
      "turno;sector;raza;nombre;planetas;completado\r\n",
      kHeader + "1,1,1,Fed,0,0\r\n1,2,1,Fed,0,0",
      kHeader + "1,1,1,Fed,0,0\r\n1,1,1,Fed,0,0\r\n2,1,1,Fed,x,0\r\n",  // the bad row first
      kHeader + "1,1,1,Fed,0,0\r\n1,1,1,Fed,0,0\r\n2,1,1,Fed,0,0\r\n",
      kHeader + "2,1,1,Fed,0,0\r\n1,1,1,Fed,0,0\r\n2,1,1,Fed,0,0\r\n",  // out of order, twice
  };
  for (const std::string& text : texts) {
    ReportFixture whole;
    whole.fileSystem.AddFile(kPath, text);
    // Stops unless the reference itself is refused; otherwise two empty lists of diagnostics could
    // pass as equal.
    ASSERT_EQ(ReadHistory(whole), 8) << text.substr(0, 80);
    ReportFixture streamed;
    streamed.fileSystem.AddFile(kPath, text);
    EXPECT_EQ(streamed.services.Catch(
                  [&] { ScanCensusHistory(streamed.services.context, std::string(kPath), 5); }),
              8);
    EXPECT_EQ(streamed.services.diagnostics.lines, whole.services.diagnostics.lines)
        << text.substr(0, 80);
  }
}

// A line longer than any row, which the stream does not hold, is refused on its own line.
TEST(CensusHistory, ALineLongerThanAnyRowIsRefusedByTheStream) {
  ReportFixture f;
  f.fileSystem.AddFile(kPath, kHeader + "1,1,1," + std::string(300 * 1024, 'x') + ",0,0\r\n");
  EXPECT_EQ(f.services.Catch([&] { ScanCensusHistory(f.services.context, std::string(kPath), 5); }),
            8);
  ASSERT_FALSE(f.services.diagnostics.lines.empty());
  EXPECT_EQ(
      f.services.diagnostics.lines[0],
      std::string(kPath) + Cp850(", línea 2: la línea es demasiado larga para un historial").str());
}

// A history that another program changes between the two readings is not merged: error 99.
TEST(CensusHistory, AHistoryChangedBetweenTheReadingsIsNotMerged) {
  // Each changed text is itself a valid history, so parsing it again would not reveal the change.
  // The first has the same length as the original and differs in one digit, which the size can't
  // show; the second holds the same values and differs only in quotes, yet is refused too.
  for (const std::string& changed :
       {kHeader + "1,1,1,Fed,4,0\r\n", kHeader + "1,1,1,\"Fed\",3,0\r\n",
        kHeader + "1,1,1,Fed,3,0\r\n1,2,1,Fed,3,0\r\n", kHeader}) {
    ReportFixture f;
    f.fileSystem.AddFile(kPath, kHeader + "1,1,1,Fed,3,0\r\n");
    const int status = f.services.Catch([&] {
      const HistoryScan scan = ScanCensusHistory(f.services.context, std::string(kPath), 2);
      // Replaces the file after the scan and before the second reading, the one moment this test
      // is about.
      f.fileSystem.AddFile(kPath, changed);
      MemoryFileSystem out;
      out.AddDirectory("C:\\OUT");
      const auto writer = out.CreateReportFile("C:\\OUT\\H.CSV");
      WriteCensusHistory(scan, f.fileSystem, 2, {"2,1,1,Fed,0,0"}, std::string(kPath),
                         [&]() -> ReportFileWriter& { return *writer; });
    });
    EXPECT_EQ(status, 99) << changed;
  }
}

}  // namespace
}  // namespace quorbix

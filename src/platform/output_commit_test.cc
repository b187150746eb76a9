#include "platform/output_commit.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "base/cp850.h"
#include "testing/recording_diagnostics.h"
#include "testing/scripted_commit_host.h"

namespace quorbix {
namespace {

using testing::ScriptedHost;

// Three outputs in two folders: two replace old files (one of them durable), one is new.
const std::vector<CommitEntry> kEntries = {
    {0, "RESULT.TXT", "tmp.1", "bak.1", true, false},
    {1, "HISTORIA.CSV", "tmp.2", "bak.2", true, true},
    {0, "RESULT.SVG", "tmp.3", "bak.3", false, false},
};

ScriptedHost::Files Before() {
  return {{{0, "RESULT.TXT"}, "old report"}, {{1, "HISTORIA.CSV"}, "old history"},
          {{0, "PDATA1.DAT"}, "game"},       {{0, "tmp.1"}, "new report"},
          {{1, "tmp.2"}, "new history"},     {{0, "tmp.3"}, "new picture"}};
}

ScriptedHost::Files AllOld() {
  return {{{0, "RESULT.TXT"}, "old report"},
          {{1, "HISTORIA.CSV"}, "old history"},
          {{0, "PDATA1.DAT"}, "game"}};
}

ScriptedHost::Files AllNew() {
  return {{{0, "RESULT.TXT"}, "new report"},
          {{1, "HISTORIA.CSV"}, "new history"},
          {{0, "RESULT.SVG"}, "new picture"},
          {{0, "PDATA1.DAT"}, "game"}};
}

// What a run leaves once it has failed or been killed: its writers remove their temporary
// files, unless it was killed or the commit was left for the next run.
enum class Ended { kDone, kFailed, kLeftUnfinished, kKilled };

Ended Commit(ScriptedHost& host, ScriptedHost::Files& files) {
  try {
    CommitOutputs(host, kEntries);
    return Ended::kDone;
  } catch (const CommitLeftUnfinished&) {
    return Ended::kLeftUnfinished;
  } catch (const PlatformError&) {
    for (const CommitEntry& entry : kEntries) files.erase({entry.folder, entry.temporary});
    return Ended::kFailed;
  } catch (const ScriptedHost::Killed&) {
    return Ended::kKilled;
  }
}

// The files without the program's own: its records, temporary files and backups.
ScriptedHost::Files WithoutOwnFiles(ScriptedHost::Files files) {
  std::erase_if(files, [](const auto& file) {
    const std::string& name = file.first.second;
    return name == kCommitRecordName || name.starts_with("tmp.") || name.starts_with("bak.");
  });
  return files;
}

// The next run in both folders.
void Tidy(ScriptedHost::Files& files) {
  ScriptedHost next(files);
  RecordingDiagnostics diagnostics;
  TidyFolders(next, diagnostics);
}

std::size_t StepsOfAWholeCommit() {
  ScriptedHost::Files files = Before();
  ScriptedHost host(files);
  CommitOutputs(host, kEntries);
  EXPECT_EQ(files, AllNew());
  return host.steps;
}

// Every step of the commit fails, or the run is killed before it, alone or after another step
// failed (a double fault): once the next run has tidied, every output is old or every one new,
// and nothing of the program's is left.
TEST(OutputCommit, EveryFaultAndDoubleFaultEndsAllOldOrAllNew) {
  const std::size_t steps = StepsOfAWholeCommit();
  ASSERT_GT(steps, 10u);
  for (std::size_t first = 1; first <= steps + 1; ++first) {
    for (std::size_t second = first; second <= steps + 3; ++second) {
      for (const bool killed : {false, true}) {
        ScriptedHost::Files files = Before();
        ScriptedHost host(files);
        host.failAt = {first, second};
        if (killed) {
          host.failAt = {first};
          host.killAt = second;
        }
        const Ended ended = Commit(host, files);
        const std::string which = "first " + std::to_string(first) + ", second " +
                                  std::to_string(second) + (killed ? " killed" : "");
        // A failure the commit reports leaves the old files in place, or the record to finish.
        if (ended == Ended::kFailed) {
          EXPECT_EQ(WithoutOwnFiles(files), AllOld()) << which;
        }
        Tidy(files);
        EXPECT_TRUE(files == AllOld() || files == AllNew()) << which;
        if (ended == Ended::kDone) {
          EXPECT_EQ(files, AllNew()) << which;
        }
      }
    }
  }
}

// The number of the step of kind `what`, its `occurrence`th (from 1), in a commit whose steps
// `failing` fail.
std::size_t StepOf(const std::string& what, int occurrence, std::set<std::size_t> failing = {}) {
  ScriptedHost::Files files = Before();
  ScriptedHost host(files);
  host.failAt = std::move(failing);
  Commit(host, files);
  for (std::size_t k = 0; k < host.log.size(); ++k) {
    if (host.log[k] == what && --occurrence == 0) return k + 1;
  }
  ADD_FAILURE() << "no " << what;
  return 0;
}

// A rename fails and so does the mark that says the commit is being undone: the files needed
// to go forward stay, and the next run puts every output in place.
TEST(OutputCommit, AnUndoThatCannotBeMarkedIsFinishedByTheNextRun) {
  const std::size_t third = StepOf("rename", 3);
  ASSERT_EQ(StepOf("record", 3, {third}), third + 1);  // the copy, the record, the mark
  ScriptedHost::Files files = Before();
  ScriptedHost host(files);
  host.failAt = {third, third + 1};
  EXPECT_EQ(Commit(host, files), Ended::kLeftUnfinished);
  ScriptedHost next(files);
  RecordingDiagnostics diagnostics;
  TidyFolders(next, diagnostics);
  EXPECT_EQ(files, AllNew());
  ASSERT_EQ(diagnostics.lines.size(), 1u);
  EXPECT_NE(diagnostics.lines[0].find(Cp850("se terminó de poner en su sitio").str()),
            std::string::npos);
}

// The files a commit left when killed after its first rename, or while it was taking itself
// back after its last rename failed.
ScriptedHost::Files KilledMidway(bool undoing) {
  ScriptedHost::Files files = Before();
  ScriptedHost host(files);
  if (undoing) {
    const std::size_t last = StepOf("rename", 3);
    host.failAt = {last};
    host.killAt = StepOf("rename", 4, {last}) + 1;  // after the first file is put back
  } else {
    host.killAt = StepOf("rename", 2);
  }
  EXPECT_EQ(Commit(host, files), Ended::kKilled);
  return files;
}

// A record cut at any byte, or with any byte changed, touches nothing and says which file is
// which.
TEST(OutputCommit, ARecordCutOrGarbledAnywhereTouchesNothing) {
  for (const bool undoing : {false, true}) {
    const ScriptedHost::Files left = KilledMidway(undoing);
    const std::string record = left.at({0, std::string(kCommitRecordName)});
    ASSERT_TRUE(DecodeCommitRecord(record));
    ASSERT_EQ(DecodeCommitRecord(record)->undoing, undoing);
    std::vector<std::string> damaged;
    for (std::size_t size = 0; size < record.size(); ++size)
      damaged.push_back(record.substr(0, size));
    for (std::size_t at = 0; at < record.size(); ++at) {
      for (const unsigned char flip : {0x01, 0x80}) {
        std::string garbled = record;
        garbled[at] = static_cast<char>(garbled[at] ^ flip);
        damaged.push_back(garbled);
      }
    }
    damaged.push_back(record + "x");
    damaged.push_back(record + record);
    for (const std::string& bytes : damaged) {
      ScriptedHost::Files files = left;
      files[{0, std::string(kCommitRecordName)}] = bytes;
      const ScriptedHost::Files before = files;
      ScriptedHost next(files);
      RecordingDiagnostics diagnostics;
      EXPECT_THROW(TidyFolders(next, diagnostics), PlatformError) << bytes.size();
      EXPECT_EQ(files, before) << bytes.size();
      ASSERT_FALSE(diagnostics.lines.empty());
      EXPECT_NE(diagnostics.lines[0].find("no se toca nada"), std::string::npos);
    }
  }
}

CommitRecord RecordOf(std::vector<CommitEntry> entries) {
  ScriptedHost::Files none;
  ScriptedHost host(none);
  return CommitRecord{host.folders, std::move(entries), false};
}

// A whole record whose entries name anything but the program's own files, in folders this run
// has locked, is refused before anything is done.
TEST(OutputCommit, ARecordNamingOtherFilesTouchesNothing) {
  const auto with = [&](auto change) {
    std::vector<CommitEntry> entries = kEntries;
    change(entries[0]);
    return RecordOf(entries);
  };
  const std::vector<std::pair<std::string, CommitRecord>> cases = {
      {"a path in the target", with([](CommitEntry& e) { e.target = "../victim/a"; })},
      {"a separator", with([](CommitEntry& e) { e.target = "sub\\a"; })},
      {"a drive", with([](CommitEntry& e) { e.target = "C:a"; })},
      {"dot dot", with([](CommitEntry& e) { e.target = ".."; })},
      {"an empty target", with([](CommitEntry& e) { e.target = ""; })},
      {"the game's file as temporary", with([](CommitEntry& e) { e.temporary = "PDATA1.DAT"; })},
      {"another backup", with([](CommitEntry& e) { e.backup = "bak.9"; })},
      {"the game's file as backup", with([](CommitEntry& e) { e.backup = "PDATA1.DAT"; })},
      {"a temporary as target", with([](CommitEntry& e) { e.target = "tmp.3"; })},
      {"the record as target", with([](CommitEntry& e) { e.target = ".QUORBIX-COMMIT"; })},
      {"a folder out of range", with([](CommitEntry& e) { e.folder = 5; })},
      {"one target twice", with([](CommitEntry& e) { e.target = "result.svg"; })},
      {"one temporary twice", with([](CommitEntry& e) {
         e.temporary = "tmp.3";
         e.backup = "bak.3";
       })},
      {"no entry", RecordOf({})},
  };
  for (const auto& [name, record] : cases) {
    ScriptedHost::Files files = KilledMidway(false);
    files[{0, std::string(kCommitRecordName)}] = EncodeCommitRecord(record);
    const ScriptedHost::Files before = files;
    ScriptedHost next(files);
    RecordingDiagnostics diagnostics;
    EXPECT_THROW(TidyFolders(next, diagnostics), PlatformError) << name;
    EXPECT_EQ(files, before) << name;
    ASSERT_FALSE(diagnostics.lines.empty()) << name;
    EXPECT_NE(diagnostics.lines[0].find("no se toca nada"), std::string::npos) << name;
  }
}

// A record of a folder this run did not lock (another game's, a folder now elsewhere) is not
// carried out: which is which is said, and nothing is touched.
TEST(OutputCommit, ARecordOfAFolderNotLockedTouchesNothing) {
  ScriptedHost::Files files = KilledMidway(false);
  const ScriptedHost::Files before = files;
  ScriptedHost next(files);
  next.folders[1].identity.file = 999;  // the second folder is not the one recorded
  RecordingDiagnostics diagnostics;
  EXPECT_THROW(TidyFolders(next, diagnostics), PlatformError);
  EXPECT_EQ(files, before);
  ASSERT_GE(diagnostics.lines.size(), 4u);
  EXPECT_NE(diagnostics.lines[0].find(
                Cp850("nombra carpetas en las que esta ejecución no escribe").str()),
            std::string::npos)
      << diagnostics.lines[0];
  EXPECT_NE(diagnostics.lines[1].find("/juegos/g/RESULT.TXT"), std::string::npos);
  EXPECT_NE(diagnostics.lines[1].find("tmp.1"), std::string::npos);
  EXPECT_NE(diagnostics.lines[1].find("bak.1"), std::string::npos);
}

// A record that is not the run's own file is named with its owner and left alone.
TEST(OutputCommit, ARecordThatIsNotTheRunsOwnTouchesNothing) {
  ScriptedHost::Files files = KilledMidway(false);
  const ScriptedHost::Files before = files;
  ScriptedHost next(files);
  next.foreign = RecordFile{RecordFile::State::kForeign, {}, "no es de este usuario", "ana (1001)"};
  RecordingDiagnostics diagnostics;
  EXPECT_THROW(TidyFolders(next, diagnostics), PlatformError);
  EXPECT_EQ(files, before);
  ASSERT_FALSE(diagnostics.lines.empty());
  EXPECT_EQ(
      diagnostics.lines[0],
      Cp850("/juegos/g/.quorbix-commit: registro de un cambio a medias que no es de este usuario "
            "(dueño: ana (1001)); no se toca nada: bórralo, o pide a su dueño que lo borre, si "
            "sabes que no lo dejó una ejecución tuya cortada")
          .str());
}

// A copy of a record in a second folder, whose record was never written, is a commit that never
// began: every output is the old one, and the copy goes.
TEST(OutputCommit, ACopyWithoutItsRecordIsACommitThatNeverBegan) {
  ScriptedHost::Files files = Before();
  for (std::size_t kill = 1; files.count({1, std::string(kCommitRecordName)}) == 0; ++kill) {
    files = Before();
    ScriptedHost probe(files);
    probe.killAt = kill;
    Commit(probe, files);
  }
  ASSERT_EQ(files.count({0, std::string(kCommitRecordName)}), 0u);
  Tidy(files);
  EXPECT_EQ(files, AllOld());
}

TEST(OutputCommit, ARecordIsReadBackAsWritten) {
  CommitRecord record = RecordOf(kEntries);
  EXPECT_EQ(DecodeCommitRecord(EncodeCommitRecord(record))->entries, kEntries);
  EXPECT_EQ(DecodeCommitRecord(EncodeCommitRecord(record))->folders, record.folders);
  record.undoing = true;
  EXPECT_TRUE(DecodeCommitRecord(EncodeCommitRecord(record))->undoing);
}

}  // namespace
}  // namespace quorbix

// Faults from below: files that cannot be created, written, read or opened, directories where
// files should be, files that change between the program's test and its read. Each run ends
// with its documented status; a failed run shows exactly one error block, last, and leaves
// every file, the previous report included, as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "driver/run_sequence.h"
#include "e2e/run_executable.h"
#include "gamedata/star_map.h"
#include "state/error_blocks.h"
#include "testing/file_snapshot.h"
#include "testing/golden_files.h"
#include "testing/memory_file_system.h"
#include "testing/program_run.h"
#include "testing/recording_console.h"
#include "testing/recording_diagnostics.h"

namespace quorbix {
namespace {

const std::filesystem::path kExampleGame =
    std::filesystem::path(QUORBIX_SOURCE_DIR) / "examples" / "game";
const std::string kSeparator(68, '-');
const std::string kOldReport = "OLD REPORT\r\n";

using testing::ChangedFiles;
using testing::Snapshot;
using testing::SplitLines;

// The bundled example game as C:\G\, with old reports beside it.
struct ExampleRun : testing::ProgramRun {
  explicit ExampleRun(std::string tail) : ProgramRun(std::move(tail)) {
    for (const auto& entry : std::filesystem::directory_iterator(kExampleGame)) {
      std::ifstream in(entry.path(), std::ios::binary);
      fs.AddFile("C:\\G\\" + entry.path().filename().string(),
                 std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    fs.AddFile("C:\\G\\RESULT.TXT", kOldReport);
    fs.AddFile("C:\\G\\RESULT.HTM", kOldReport);
  }
  // The line of the report's table that heads the races' columns.
  std::string ReportHeading() const { return SplitLines(fs.Contents("C:\\G\\RESULT.TXT"))[3]; }
};

// Runs and expects `status` with one error block last and no file changed but those the test
// itself changes while the program runs.
void ExpectCleanFailure(ExampleRun& run, int status,
                        const std::set<std::string>& changedByTest = {}) {
  const auto before = Snapshot(run.fs);
  EXPECT_EQ(run.Run(), status);
  EXPECT_EQ(ChangedFiles(before, Snapshot(run.fs)), changedByTest);
  const std::string& text = run.console.Text();
  const std::string header = "\nError 0" + std::to_string(100 + status).substr(1) + "\n";
  const std::size_t at = text.find(header);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find("\nError 0", at + 1), std::string::npos) << text;
  EXPECT_EQ(text.rfind("\nError 0", at - 1), std::string::npos) << text;
  EXPECT_TRUE(text.substr(0, at).ends_with(kSeparator)) << text;
  EXPECT_TRUE(text.ends_with("\n" + kSeparator + "\n")) << text;
}

TEST(FaultInjection, AReportThatCannotBeCreatedOrFailsHalfWay) {
  for (const char* tail : {"C:\\G", "C:\\G /HTML"}) {
    ExampleRun cannotCreate(tail);
    cannotCreate.fs.failReportCreation = true;
    ExpectCleanFailure(cannotCreate, ExitStatus(ErrorCode::kUnexpected));

    for (std::size_t lines : {0, 1, 5}) {
      ExampleRun halfWay(tail);
      halfWay.fs.failReportAfterLines = lines;
      ExpectCleanFailure(halfWay, ExitStatus(ErrorCode::kUnexpected));
    }
  }
}

TEST(FaultInjection, APlanetFileThatCannotBeRead) {
  ExampleRun run("C:\\G");
  run.fs.unreadablePaths.insert("C:\\G\\PDATA3.DAT");
  ExpectCleanFailure(run, ExitStatus(ErrorCode::kUnexpected));
  // The census line holds the races finished before the failure.
  EXPECT_NE(run.console.Text().find(" Contando planetas... 1  2 " + kSeparator), std::string::npos)
      << run.console.Text();
}

TEST(FaultInjection, ATurnFileOrConfigurationThatCannotBeRead) {
  ExampleRun turn("C:\\G");
  turn.fs.unreadablePaths.insert("C:\\G\\GEN1.DAT");
  ExpectCleanFailure(turn, ExitStatus(ErrorCode::kUnexpected));
  ExampleRun configuration("C:\\G");
  configuration.fs.unreadablePaths.insert("C:\\G\\QUORBIX.INI");
  ExpectCleanFailure(configuration, ExitStatus(ErrorCode::kUnexpected));
}

TEST(FaultInjection, ADirectoryWhereAFileIsExpected) {
  struct Case {
    const char* file;
    const char* tail;
    int status;
  };
  for (const Case& c :
       {Case{"QUORBIX.INI", "C:\\G", ExitStatus(ErrorCode::kMissingConfiguration)},
        Case{"XYPLAN.DAT", "C:\\G", ExitStatus(ErrorCode::kMissingMap)},
        Case{"RESULT.TXT", "C:\\G", ExitStatus(ErrorCode::kUnexpected)},
        Case{"INFORME.HTM", "C:\\G /R=INFORME /HTML", ExitStatus(ErrorCode::kUnexpected)}}) {
    ExampleRun run(c.tail);
    run.fs.RemoveFile(std::string("C:\\G\\") + c.file);
    run.fs.AddDirectory(std::string("C:\\G\\") + c.file);
    ExpectCleanFailure(run, c.status);
  }
}

TEST(FaultInjection, ADirectoryInPlaceOfAPlanetOrTurnFileIsAMissingFile) {
  ExampleRun planets("C:\\G");
  planets.fs.RemoveFile("C:\\G\\PDATA1.DAT");
  planets.fs.AddDirectory("C:\\G\\PDATA1.DAT");
  ExampleRun whole("C:\\G");
  ASSERT_EQ(whole.Run(), 0);
  EXPECT_EQ(planets.Run(), 0);
  // Race 1 (the first column) is missing, the others are there.
  EXPECT_EQ(planets.ReportHeading().substr(0, 12), "= Sector   L") << planets.ReportHeading();
  EXPECT_EQ(whole.ReportHeading().substr(0, 12), "= Sector   F") << whole.ReportHeading();

  ExampleRun turn("C:\\G");
  turn.fs.RemoveFile("C:\\G\\GEN1.DAT");
  turn.fs.AddDirectory("C:\\G\\GEN1.DAT");
  EXPECT_EQ(turn.Run(), 0);
  EXPECT_TRUE(SplitLines(turn.fs.Contents("C:\\G\\RESULT.TXT"))[1].ends_with(" Turno: 0 ="));
}

TEST(FaultInjection, AMapThatShrinksOrGoesAfterItsTest) {
  // Shorter than its test found it: the planets past its end lie at (0, 0), as in a short map.
  ExampleRun shrinks("C:\\G");
  shrinks.fs.onOpen = [&](const std::string& key) {
    if (key == "C:\\G\\XYPLAN.DAT")
      shrinks.fs.AddFile(key, std::string("\x10\x00\x20\x00\x00\x00", 6));
  };
  EXPECT_EQ(shrinks.Run(), 0);
  StarMap starMap;
  ASSERT_EQ(shrinks.Catch([&] { starMap = ReadStarMap(shrinks.context, "C:\\G\\XYPLAN.DAT"); }), 0);
  EXPECT_EQ(starMap[1].x, 16);
  EXPECT_EQ(starMap[1].y, 32);
  EXPECT_EQ(starMap[2].x, 0);
  EXPECT_EQ(starMap[500].y, 0);

  ExampleRun goes("C:\\G");
  goes.fs.onOpen = [&](const std::string& key) {
    if (key == "C:\\G\\XYPLAN.DAT") goes.fs.RemoveFile(key);
  };
  ExpectCleanFailure(goes, ExitStatus(ErrorCode::kUnexpected), {"C:\\G\\XYPLAN.DAT"});
}

// The map test is the only place of error 4: a map that is a folder once it is read is a
// failure, its diagnostic naming the folder.
TEST(FaultInjection, AMapThatTurnsIntoAFolderAfterItsTestIsErrorNinetyNine) {
  ExampleRun run("C:\\G");
  run.fs.onOpen = [&](const std::string& key) {
    if (key != "C:\\G\\XYPLAN.DAT") return;
    run.fs.RemoveFile(key);
    run.fs.AddDirectory(key);
    throw NoOrdinaryFile("no es un archivo normal: " + key);
  };
  ExpectCleanFailure(run, ExitStatus(ErrorCode::kUnexpected), {"C:\\G\\XYPLAN.DAT"});
  EXPECT_EQ(run.diagnostics.lines,
            std::vector<std::string>{"no se lee el mapa: C:\\G\\XYPLAN.DAT es un directorio"});
}

TEST(FaultInjection, AConfigurationThatChangesBetweenItsTwoReadings) {
  // A configuration file of over a mebibyte is read twice: the section check passes, the
  // second reading meets a file without its sections. Long lines of no setting make it large.
  std::string padding;
  for (int i = 0; i < 1100; ++i) padding += std::string(1000, 'X') + "\r\n";
  for (const char* changed : {"", "[SECTORES]\r\n1 0 10 10 0\r\n", "NOMPARTIDA=X\r\n"}) {
    ExampleRun run("C:\\G");
    const std::string original = run.fs.Contents("C:\\G\\QUORBIX.INI");
    run.fs.AddFile("C:\\G\\QUORBIX.INI", padding + original);
    int opens = 0;
    run.fs.onOpen = [&](const std::string& key) {
      if (key == "C:\\G\\QUORBIX.INI" && ++opens == 2) run.fs.AddFile(key, changed);
    };
    ExpectCleanFailure(run, ExitStatus(ErrorCode::kUnexpected), {"C:\\G\\QUORBIX.INI"});
  }
}

TEST(FaultInjection, ASmallConfigurationIsReadOnce) {
  // Its lines are kept from the section check: a change after the first opening is not seen.
  ExampleRun run("C:\\G");
  int opens = 0;
  run.fs.onOpen = [&](const std::string& key) {
    if (key == "C:\\G\\QUORBIX.INI" && ++opens == 2) run.fs.AddFile(key, "");
  };
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(opens, 1);
}

// A run of four outputs: the report, its census and picture replace old files, the history is
// new. The commit fails at its k-th rename, or the run stops dead (as after SIGKILL or a power
// cut) before any step of it; then the next run's start in the folder (its BeginOutputs) tidies
// up. Each time the four are all old or all new, and none of the program's own files is left.
TEST(FaultInjection, ACommitThatFailsOrStopsAtAnyStepLeavesAllOldOrAllNew) {
  const char* tail = "C:\\G /CSV /SVG /HIST=H.CSV";
  const std::vector<std::string> outputs = {"C:\\G\\RESULT.TXT", "C:\\G\\RESULT.CSV",
                                            "C:\\G\\H.CSV", "C:\\G\\RESULT.SVG"};
  const auto prepare = [](ExampleRun& run) {
    run.fs.AddFile("C:\\G\\RESULT.CSV", "OLD CSV\r\n");
    run.fs.AddFile("C:\\G\\RESULT.SVG", "OLD SVG\r\n");
  };
  ExampleRun clean(tail);
  prepare(clean);
  const auto before = Snapshot(clean.fs);
  ASSERT_EQ(clean.Run(), 0);
  const auto after = Snapshot(clean.fs);
  ASSERT_EQ(ChangedFiles(before, after), std::set<std::string>(outputs.begin(), outputs.end()));
  const auto allOldOrAllNew = [&](const MemoryFileSystem& fs) {
    const auto now = Snapshot(fs);
    return now == before || now == after;
  };

  for (std::size_t rename = 1; rename <= outputs.size(); ++rename) {
    ExampleRun run(tail);
    prepare(run);
    run.fs.failCommitRename = rename;
    ExpectCleanFailure(run, ExitStatus(ErrorCode::kUnexpected));
  }

  // The history flushed, the record, three backups, the record and the folder flushed, four
  // renames, the folder flushed, three backups and the record removed.
  constexpr std::size_t kRecordWritten = 2;
  constexpr std::size_t kLastRename = 11;
  constexpr std::size_t kSteps = 16;
  for (std::size_t step = 1; step <= kSteps; ++step) {
    ExampleRun run(tail);
    prepare(run);
    run.fs.failCommitStep = step;
    if (step <= kLastRename) {
      ExpectCleanFailure(run, ExitStatus(ErrorCode::kUnexpected));
      continue;
    }
    // A flush or a removal that fails once every output is new leaves a file of the
    // program's, which the next run removes.
    EXPECT_EQ(run.Run(), 0) << "step " << step;
    run.fs.failCommitStep.reset();
    RecordingDiagnostics diagnostics;
    run.fs.BeginOutputs(outputs, diagnostics);
    EXPECT_EQ(Snapshot(run.fs), after) << "step " << step;
  }

  for (std::size_t step = 1; step <= kSteps + 1; ++step) {
    ExampleRun run(tail);
    prepare(run);
    run.fs.killBeforeCommitStep = step;
    run.Run();
    run.fs.killBeforeCommitStep.reset();
    RecordingDiagnostics diagnostics;
    run.fs.BeginOutputs(outputs, diagnostics);
    EXPECT_TRUE(allOldOrAllNew(run.fs)) << "step " << step;
    EXPECT_EQ(Snapshot(run.fs) == after, step > kRecordWritten) << "step " << step;
    // A record was left from its writing to the last step: its commit was carried out.
    EXPECT_EQ(diagnostics.lines.size(), step > kRecordWritten && step <= kSteps ? 1u : 0u)
        << "step " << step;
  }
}

// A commit that fails part way and is killed while it puts the old files back is put back by
// the next run too, not carried forward over the files already restored.
TEST(FaultInjection, ACommitKilledWhileItIsUndoneIsUndone) {
  // The history flushed, the record, three backups, the record and the folder flushed, two
  // renames, the failing third and the record marked (steps 1 to 11), the record and the
  // folder flushed, then two restores, three backups and the record removed.
  for (std::size_t step = 12; step <= 19; ++step) {
    ExampleRun run("C:\\G /CSV /SVG /HIST=H.CSV");
    run.fs.AddFile("C:\\G\\RESULT.CSV", "OLD CSV\r\n");
    run.fs.AddFile("C:\\G\\RESULT.SVG", "OLD SVG\r\n");
    const auto before = Snapshot(run.fs);
    run.fs.failCommitRename = 3;
    run.fs.killBeforeCommitStep = step;
    run.Run();
    run.fs.killBeforeCommitStep.reset();
    RecordingDiagnostics diagnostics;
    run.fs.BeginOutputs(std::vector<std::string>{"C:\\G\\RESULT.TXT"}, diagnostics);
    EXPECT_EQ(ChangedFiles(before, Snapshot(run.fs)), std::set<std::string>{}) << "step " << step;
  }
}

// A rename fails, and so does the mark that says the commit is taken back, or the taking
// back: the files needed stay, and the next run does what the record can prove (every output
// new when the mark is not there, every one old when it is).
TEST(FaultInjection, ARenameAndItsUndoMarkFailingAreFinishedByTheNextRun) {
  const char* tail = "C:\\G /CSV /SVG /HIST=H.CSV";
  const std::vector<std::string> outputs = {"C:\\G\\RESULT.TXT", "C:\\G\\RESULT.CSV",
                                            "C:\\G\\H.CSV", "C:\\G\\RESULT.SVG"};
  ExampleRun clean(tail);
  const auto before = Snapshot(clean.fs);
  ASSERT_EQ(clean.Run(), 0);
  const auto after = Snapshot(clean.fs);
  int forward = 0;
  int back = 0;
  for (std::size_t step = 1; step <= 20; ++step) {
    ExampleRun run(tail);
    run.fs.failCommitRename = 3;
    run.fs.failCommitStep = step;
    EXPECT_EQ(run.Run(), ExitStatus(ErrorCode::kUnexpected));
    // The steps that fail after the third rename: the mark (forward), its two flushes and the
    // two files put back (back).
    const std::string said = run.diagnostics.lines.empty() ? "" : run.diagnostics.lines.back();
    const bool goesForward =
        said.find(Cp850("lo pone todo en su sitio").str()) != std::string::npos;
    const bool goesBack = said.find(Cp850("lo deshace").str()) != std::string::npos;
    if (!goesForward && !goesBack) continue;
    forward += goesForward ? 1 : 0;
    back += goesBack ? 1 : 0;
    run.fs.failCommitRename.reset();
    run.fs.failCommitStep.reset();
    RecordingDiagnostics diagnostics;
    run.fs.BeginOutputs(outputs, diagnostics);
    EXPECT_EQ(Snapshot(run.fs), goesForward ? after : before) << "step " << step;
    EXPECT_EQ(diagnostics.lines.size(), 1u);
  }
  EXPECT_EQ(forward, 1);
  EXPECT_EQ(back, 4);
}

// A second run whose outputs share a folder with a run that holds its lock ends as error 99,
// every file as it was.
TEST(FaultInjection, AnOutputFolderAnotherRunHolds) {
  ExampleRun run("C:\\G /CSV");
  run.fs.lockedFolders.insert("C:\\G");
  ExpectCleanFailure(run, ExitStatus(ErrorCode::kUnexpected));
}

// The real program on real files, with the file size limit so low that writing the report
// fails half-way (EFBIG): error 99, the old report intact, no temporary file left.
TEST(FaultInjectionEndToEnd, AReportWriteBeyondTheFileSizeLimit) {
  e2e::TempDirectory dir;
  std::filesystem::copy(kExampleGame, dir.path() / "game");
  e2e::WriteFile(dir.path() / "game" / "RESULT.TXT", kOldReport);

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || chdir(dir.path().c_str()) != 0) _exit(127);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    dup2(devNull, 2);
    char* argv[] = {const_cast<char*>(QUORBIX_EXE_PATH), const_cast<char*>("game"), nullptr};
    char* envp[] = {const_cast<char*>("NO_COLOR=1"), nullptr};
    execve(argv[0], argv, envp);
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), ExitStatus(ErrorCode::kUnexpected));
  EXPECT_EQ(e2e::ReadFile(dir.path() / "game" / "RESULT.TXT"), kOldReport);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "game")) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

}  // namespace
}  // namespace quorbix

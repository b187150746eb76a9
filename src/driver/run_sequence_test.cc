/*
 * Runs the program over an in-memory file system and a recording console and judges it by exit
 * status, console transcript and files left behind. Most tests build a Game, whose command tail is
 * the main thing that varies, and call Run() for the whole sequence. The tests of single steps use
 * TestServices instead, whose Catch() runs a lambda under the catch-all and turns a reported error
 * into its exit status. Several cases hold two faults at once or compare one unbroken stretch of
 * console text, because the order of the steps is part of what is checked.
 */
#include "driver/run_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_helpers.h"
#include "driver/command_line.h"
#include "driver/output_plan.h"
#include "state/error_blocks.h"
#include "testing/help_screen_text.h"
#include "testing/program_run.h"

namespace quorbix {
namespace {

// A game directory C:\JUEGO\ with a configuration file and a star map.
struct Game : testing::ProgramRun {
  // The configuration has its two section headings and no settings, so a game name or planet count
  // can come only from the tail. Tests that want no warnings must pass both /NP= and /P=.
  explicit Game(std::string tail) : ProgramRun(std::move(tail)) {
    fs.AddFile("C:\\JUEGO\\QUORBIX.INI", "[SECTORES]\r\n[COMENTARIOS]\r\n");
    fs.AddFile("C:\\JUEGO\\XYPLAN.DAT", std::string(3000, '\0'));
  }
};

const std::string kHelpScreen = testing::kHelpScreenCp850.str();

TEST(RunSequence, HelpScreenForAnEmptyTailAndTheHelpForms) {
  // Blanks alone count as an empty tail, and blanks before a help form are ignored; blanks after
  // one are not, as the next test shows.
  for (const char* tail : {"", "   ", "/?", "/h", "/H", "  /?"}) {
    Game game(tail);
    EXPECT_EQ(game.Run(), 0) << tail;
    // Equality over the whole transcript also proves that no banner, warning or summary surrounds
    // the help screen.
    EXPECT_EQ(game.console.Transcript(), "{clear}" + kHelpScreen) << tail;
  }
}

// With the blank after it, "/? " is no longer a help form but a directory argument, and no
// configuration file is found there.
TEST(RunSequence, HelpWithATrailingBlankIsAGameDirectory) {
  Game game("/? ");
  EXPECT_EQ(game.Run(), ExitStatus(ErrorCode::kMissingConfiguration));
  EXPECT_NE(game.console.Text().find("Error 001"), std::string::npos);
}

TEST(RunSequence, BannersSummaryAndColours) {
  // Lower-case options are accepted, and the directory, typed in lower case without a final
  // backslash, shows up in the summary as C:\JUEGO\.
  Game game("c:\\juego /np=Orion /p=-3");
  EXPECT_EQ(game.Run(), 0);
  const std::string rule = " " + std::string(77, '-');
  const std::string banner = "{fg 9}" + rule + "\n{fg 9} {fg 10}{bg 1}Quorbix 0.4{fg 11} - " +
                             "Recuento de planetas por sector para VGA Planets\n{fg 9}{bg 0}" +
                             rule;
  // Pins the colour changes too: labels in 15, values in 11. The closing {fg 15} shows that the
  // label colour is set again after the last value.
  const std::string summary =
      "{fg 15} Directorio partida: {fg 11}C:\\JUEGO\\\n"
      "{fg 15} Mapa: {fg 11}C:\\JUEGO\\XYPLAN.DAT\n"
      "{fg 15} Resultado: {fg 11}C:\\JUEGO\\RESULT.TXT\n"
      "{fg 15} Planetas para completar sector: {fg 11}-3 \n"
      "{fg 15}";
  const std::string& transcript = game.console.Transcript();
  // The 14 is the length of two "{clear}" marks of 7 characters each, and the 1 is the line feed
  // after the banner.
  EXPECT_EQ(transcript.substr(0, 14 + banner.size() + 1), "{clear}{clear}" + banner + "\n");
  EXPECT_NE(transcript.find(summary), std::string::npos) << transcript;
  // The same banner closes the run, followed by a return to colours 7 on 0, so that the user's
  // prompt does not inherit the banner's.
  EXPECT_TRUE(transcript.ends_with(banner + "{fg 7}{bg 0}  \n")) << transcript;
}

TEST(RunSequence, WarningsComeInStepOrderBeforeTheSummary) {
  // Neither /NP= nor /P= is given, which brings out one warning for each.
  Game game("C:\\JUEGO");
  EXPECT_EQ(game.Run(), 0);
  const std::string separator(68, '-');
  // One string spans both warnings and the start of the summary, so anything printed between them
  // fails the test. The \x escapes are CP850 letters; an escape swallows any hexadecimal digits
  // after it, so a text with a letter from a to f right behind one needs its literal split there.
  const std::string expected = "{fg 7}{bg 0}" + separator +
                               "\nAviso 001:\nNo se di\xa2 un nombre a la partida. El nombre "
                               "quedar\xa0 vac\xa1o.          \n" +
                               separator + "\n{fg 7}{bg 0}" + separator +
                               "\nAviso 002:\nNo se especific\xa2 el n\xa3mero m\xa0ximo de "
                               "planetas para completar sector\n" +
                               separator + "\n{fg 15} Directorio partida: ";
  EXPECT_NE(game.console.Transcript().find(expected), std::string::npos)
      << game.console.Transcript();
  // Without a count the run takes 1000. The second blank before it stands where a negative number
  // has its sign, as in "-3 " above; Text() leaves out the colour marks.
  EXPECT_NE(game.console.Text().find("completar sector:  1000 \n"), std::string::npos);
}

TEST(RunSequence, ABlankGameNameIsNotEmpty) {
  // The underscore stands for a blank, and a name of one blank counts as given. /P=3 silences the
  // other warning, so the search for "Aviso" can cover both.
  Game game("C:\\JUEGO /NP=_ /P=3");
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(game.console.Text().find("Aviso"), std::string::npos);
}

TEST(RunSequence, ErrorBlocksAndExitStatuses) {
  const std::string separator(68, '-');
  {
    Game game("C:\\OTRO");
    EXPECT_EQ(game.Run(), 1);
    EXPECT_NE(game.console.Transcript().find("{fg 7}{bg 0}" + separator +
                                             "\nError 001\nNo se encontr\xa2 el archivo "
                                             "QUORBIX.INI en el directorio especificado\n" +
                                             separator + "\n"),
              std::string::npos);
    // The missing configuration ends the run before the summary is printed.
    EXPECT_EQ(game.console.Text().find("Directorio partida"), std::string::npos);
  }
  {
    // Both the report's directory and the map are missing here. Status 3 rather than 4 shows that
    // the outputs are planned before the map is looked for.
    Game game("C:\\JUEGO /NP=X /R=C:\\NADA\\R.TXT /M=C:\\NADA\\M.DAT");
    EXPECT_EQ(game.Run(), 3);
    EXPECT_NE(game.console.Text().find(
                  separator +
                  "\nError 003\nNo se encuentra el directorio para almacenar el informe     \n" +
                  separator + "\n"),
              std::string::npos);
  }
  {
    Game game("C:\\JUEGO /NP=X /M=OTRO.DAT");
    EXPECT_EQ(game.Run(), 4);
    EXPECT_NE(game.console.Text().find(separator + "\nError 004\nNo se encuentra el mapa\n" +
                                       separator + "\n"),
              std::string::npos);
  }
  {
    // Builds 26 arguments, the directory and 25 more, which end as the unexpected error instead of
    // being cut short.
    std::string tail = "C:\\JUEGO";
    for (int i = 0; i < 25; ++i) tail += " X";
    Game game(tail);
    EXPECT_EQ(game.Run(), 99);
    const std::string& text = game.console.Text();
    EXPECT_NE(text.find("Quorbix 0.4"), std::string::npos);
    // The error block is the last thing on the console, so a failed run prints no closing banner.
    EXPECT_TRUE(text.ends_with(separator + "\nError 099\nSe ha producido un error no previsto\n" +
                               separator + "\n"));
  }
  {
    // A count of 40000 is refused with error 99, although the -3 of an earlier test is accepted.
    Game game("C:\\JUEGO /P=40000");
    EXPECT_EQ(game.Run(), 99);
  }
  {
    // A hidden configuration file does not count.
    Game game("C:\\JUEGO");
    // Takes the place of the visible file that the constructor added; with that one the run would
    // end with status 0.
    game.fs.AddFile("C:\\JUEGO\\QUORBIX.INI", "", true);
    EXPECT_EQ(game.Run(), 1);
  }
}

TEST(RunSequence, ErrorFiveAndCodesInNeitherTable) {
  const std::string separator(68, '-');
  testing::TestServices run;
  // The offending line is passed along and printed as the last line of the block.
  EXPECT_EQ(run.Catch([] { ReportIncompleteRectangleLine("1 2 3"); }), 5);
  EXPECT_EQ(
      run.console.Text(),
      separator +
          "\nError 005\nL\xa1nea incompleta en la secci\xa2n [SECTORES] de QUORBIX.INI:\n1 2 3\n" +
          separator + "\n");

  // A second set of services starts with an empty console, which the comparison of its whole text
  // relies on.
  testing::TestServices unknown;
  // A number outside the set is a bug, which the catch-all ends as error 99.
  EXPECT_EQ(unknown.Catch([] { ReportError(static_cast<ErrorCode>(42)); }), 99);
  EXPECT_EQ(unknown.console.Text(),
            separator + "\nError 099\nSe ha producido un error no previsto\n" + separator + "\n");
}

// An empty report also means an empty map: the error is raised while planning the outputs, so the
// map is not resolved.
struct PathCase {
  std::string tail;
  std::string configuredReport;  // as a configuration file leaves it
  std::string report;            // resolved report path, or "" for error 3
  std::string map;               // resolved map path, or "" for error 4
};

TEST(RunSequence, ResolvesReportAndMapPaths) {
  // A configured report path loses its trailing blanks but keeps its case, while /HTML puts it in
  // upper case and replaces everything from the first dot of the file name: A.B.C becomes A.HTM. A
  // map option that names only a directory falls back to the default map, and one with a wildcard
  // is an error.
  const std::vector<PathCase> cases = {
      {"C:\\JUEGO", "", "C:\\JUEGO\\RESULT.TXT", "C:\\JUEGO\\XYPLAN.DAT"},
      {"c:\\juego\\ /HTML", "", "C:\\JUEGO\\RESULT.HTM", "C:\\JUEGO\\XYPLAN.DAT"},
      {"C:\\JUEGO /R=INFORME.TXT", "", "C:\\JUEGO\\INFORME.TXT", "C:\\JUEGO\\XYPLAN.DAT"},
      {"C:\\JUEGO /R=INFORME.TXT /HTML", "", "C:\\JUEGO\\INFORME.HTM", "C:\\JUEGO\\XYPLAN.DAT"},
      {"C:\\JUEGO", "c:\\salida\\informe.txt     ", "c:\\salida\\informe.txt",
       "C:\\JUEGO\\XYPLAN.DAT"},
      {"C:\\JUEGO /HTML", "c:\\salida\\informe.txt     ", "C:\\SALIDA\\INFORME.HTM",
       "C:\\JUEGO\\XYPLAN.DAT"},
      {"C:\\JUEGO /R=C:\\SALIDA\\A.B.C /HTML", "", "C:\\SALIDA\\A.HTM", "C:\\JUEGO\\XYPLAN.DAT"},
      {"C:\\JUEGO /R=C:\\NADA\\A.TXT /M=C:\\NADA\\X.DAT", "", "", ""},
      {"C:\\JUEGO /M=D:\\MAPAS\\", "", "C:\\JUEGO\\RESULT.TXT", "C:\\JUEGO\\XYPLAN.DAT"},
      {"C:\\JUEGO /M=C:\\MAPAS\\OTRO.DAT", "", "C:\\JUEGO\\RESULT.TXT", "C:\\MAPAS\\OTRO.DAT"},
      {"C:\\JUEGO /M=XY*.DAT", "", "C:\\JUEGO\\RESULT.TXT", ""},
      {"C:\\JUEGO /M=NADA.DAT", "", "C:\\JUEGO\\RESULT.TXT", ""},
  };
  for (const PathCase& c : cases) {
    testing::TestServices run;
    run.fs.AddFile("C:\\JUEGO\\XYPLAN.DAT", "");
    // This file is here to make C:\SALIDA exist; C:\NADA is left out so that paths into it fail.
    run.fs.AddFile("C:\\SALIDA\\VIEJO.TXT", "");
    // Stored in lower case to show that the lookup ignores case and the result keeps the spelling
    // of the command line.
    run.fs.AddFile("C:\\MAPAS\\otro.dat", "");
    std::string report;
    std::string map;
    const int status = run.Catch([&] {
      const ArgumentTable arguments = SplitCommandLine(c.tail);
      RunSettings settings = DefaultSettings(GameDirectoryOf(arguments));
      // Set after the defaults and before the options, as in a run, so that /R= can still override
      // it.
      settings.reportPath = c.configuredReport;
      ApplyOptions(arguments, settings, run.context);
      // Assigned before the map is resolved, so the report path can be checked even in cases that
      // end with error 4.
      report = PlanOutputs(run.context, settings).outputs.front().path;
      map = ResolveMapPath(run.context, settings);
    });
    if (c.report.empty()) {
      EXPECT_EQ(status, ExitStatus(ErrorCode::kMissingReportDirectory)) << c.tail;
      continue;
    }
    EXPECT_EQ(report, c.report) << c.tail;
    if (c.map.empty()) {
      EXPECT_EQ(status, ExitStatus(ErrorCode::kMissingMap)) << c.tail;
      continue;
    }
    EXPECT_EQ(status, 0) << c.tail;
    EXPECT_EQ(map, c.map) << c.tail;
  }
}

TEST(RunSequence, ResolvesTheCensusPathsAsOutputs) {
  struct Case {
    std::string options;
    std::vector<std::string> outputs;  // empty: the run ends with error 99
  };
  // /CSV takes its name from the report, again cut at the first dot, and comes before the /HIST
  // file. A bare /HIST name goes to the game directory. A /HIST path without a file name or in a
  // missing directory gives error 99, not the report's error 3.
  const std::vector<Case> cases = {
      {"/CSV", {"C:\\JUEGO\\RESULT.CSV"}},
      {"/CSV /HTML /R=C:\\SALIDA\\A.B.C", {"C:\\SALIDA\\A.CSV"}},
      {"/HIST=H.CSV", {"C:\\JUEGO\\H.CSV"}},
      {"/HIST=C:\\SALIDA\\H.CSV /CSV", {"C:\\JUEGO\\RESULT.CSV", "C:\\SALIDA\\H.CSV"}},
      {"/HIST=C:\\NADA\\H.CSV", {}},
      {"/HIST=C:\\SALIDA\\", {}},
  };
  for (const Case& c : cases) {
    Game game("C:\\JUEGO /NP=X /P=1 " + c.options);
    game.fs.AddDirectory("C:\\SALIDA");
    const int status = game.Run();
    if (c.outputs.empty()) {
      EXPECT_EQ(status, ExitStatus(ErrorCode::kUnexpected)) << c.options;
      // The two files are the configuration and the map that Game itself added.
      EXPECT_EQ(game.fs.FilePaths().size(), 2u) << c.options;  // nothing written
      continue;
    }
    ASSERT_EQ(status, 0) << c.options << game.console.Text();
    // The report comes first, then the census files.
    RunSettings settings = DefaultSettings("C:\\JUEGO\\");
    // Plans the outputs a second time from the same tail to learn their order, which the files
    // alone do not show.
    ApplyOptions(SplitCommandLine(game.commandTail), settings, game.context);
    const std::vector<std::string> outputs = PlanOutputs(game.context, settings).Paths();
    // Must hold before the next line, which steps past the first element.
    ASSERT_FALSE(outputs.empty());
    EXPECT_EQ(std::vector<std::string>(outputs.begin() + 1, outputs.end()), c.outputs) << c.options;
    for (const std::string& path : c.outputs) {
      // The configuration lists no rectangles, so each file ends after its header row.
      EXPECT_EQ(game.fs.Contents(path), "turno,sector,raza,nombre,planetas,completado\r\n")
          << c.options;
    }
  }
}

TEST(RunSequence, MapReportedUnderAnotherNameFails) {
  Game game("C:\\JUEGO /NP=X /P=1");
  // The last argument is the name the directory search reports. The map opens as XYPLAN.DAT but is
  // listed as XYPLAN~1.DAT, and that mismatch alone is enough for error 4.
  game.fs.AddFile("C:\\JUEGO\\XYPLAN.DAT", "", false, "XYPLAN~1.DAT");
  EXPECT_EQ(game.Run(), ExitStatus(ErrorCode::kMissingMap));
}

}  // namespace
}  // namespace quorbix

#include "driver/output_check.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "driver/run_sequence.h"
#include "state/error_blocks.h"
#include "testing/file_snapshot.h"
#include "testing/game_files.h"
#include "testing/program_run.h"

namespace quorbix {
namespace {

// A game C:\JUEGO\ with every file a run reads: the configuration, the map, a planet file and
// a turn file.
struct Game : testing::ProgramRun {
  explicit Game(std::string tail) : ProgramRun(std::move(tail)) {
    fs.AddFile("C:\\JUEGO\\QUORBIX.INI",
               "NOMPARTIDA=X\r\nNUMPLAN=5\r\n[SECTORES]\r\n[COMENTARIOS]\r\n");
    fs.AddFile("C:\\JUEGO\\XYPLAN.DAT", std::string(3000, '\0'));
    fs.AddFile("C:\\JUEGO\\PDATA1.DAT", std::string(2, '\0'));
    fs.AddFile("C:\\JUEGO\\GEN1.DAT", std::string(160, '\x07'));
  }
};

TEST(OutputCheck, AnOutputThatWouldBeAGameFileEndsTheRunWithNothingWritten) {
  const std::string read = "que la partida lee";
  const std::string unread = "de la partida";
  struct Case {
    std::string option;
    std::string shownPath;  // the output's path as the block shows it
    std::string gameFile;   // the game file it would be, which may not exist
    std::string role;       // how the diagnostic names the game file
  };
  const std::vector<Case> cases = {
      {"/R=QUORBIX.INI", "C:\\JUEGO\\QUORBIX.INI", "C:\\JUEGO\\QUORBIX.INI", read},
      {"/R=c:\\juego\\xyplan.dat", "C:\\JUEGO\\XYPLAN.DAT", "C:\\JUEGO\\XYPLAN.DAT", read},
      {"/R=PDATA1.DAT", "C:\\JUEGO\\PDATA1.DAT", "C:\\JUEGO\\PDATA1.DAT", read},
      {"/R=gen1.dat", "C:\\JUEGO\\GEN1.DAT", "C:\\JUEGO\\GEN1.DAT", read},
      {"/M=C:\\JUEGO\\PDATA1.DAT /R=PDATA1.DAT", "C:\\JUEGO\\PDATA1.DAT", "C:\\JUEGO\\PDATA1.DAT",
       read},
      // Files of the game this run does not read: a result file without /RST, the turn file of
      // a race after the first, a planet file with /RST, the files of a race not in the game.
      {"/R=PLAYER1.RST", "C:\\JUEGO\\PLAYER1.RST", "C:\\JUEGO\\PLAYER1.RST", unread},
      {"/R=GEN2.DAT", "C:\\JUEGO\\GEN2.DAT", "C:\\JUEGO\\GEN2.DAT", unread},
      {"/RST /R=PDATA1.DAT", "C:\\JUEGO\\PDATA1.DAT", "C:\\JUEGO\\PDATA1.DAT", unread},
      {"/R=PDATA4.DAT", "C:\\JUEGO\\PDATA4.DAT", "C:\\JUEGO\\PDATA4.DAT", unread},
      {"/R=player11.rst", "C:\\JUEGO\\PLAYER11.RST", "C:\\JUEGO\\PLAYER11.RST", unread},
      {"/HIST=gen9.dat", "C:\\JUEGO\\GEN9.DAT", "C:\\JUEGO\\GEN9.DAT", unread},
      // The standard map of a run that reads another.
      {"/M=MAP2.DAT /R=XYPLAN.DAT", "C:\\JUEGO\\XYPLAN.DAT", "C:\\JUEGO\\XYPLAN.DAT", unread},
      {"/M=MAP2.DAT /HIST=xyplan.dat", "C:\\JUEGO\\XYPLAN.DAT", "C:\\JUEGO\\XYPLAN.DAT", unread},
      {"/R=INFORME.RST /CSV /HIST=C:\\JUEGO\\QUORBIX.INI", "C:\\JUEGO\\QUORBIX.INI",
       "C:\\JUEGO\\QUORBIX.INI", read},
  };
  for (const Case& c : cases) {
    Game game("C:\\JUEGO " + c.option);
    game.fs.AddFile("C:\\JUEGO\\PLAYER1.RST", testing::ResultFile(1, 7, testing::PlanetFile({})));
    game.fs.AddFile("C:\\JUEGO\\PDATA2.DAT", testing::PlanetFile({}));
    game.fs.AddFile("C:\\JUEGO\\GEN2.DAT", std::string(160, '\x09'));
    game.fs.AddFile("C:\\JUEGO\\MAP2.DAT", std::string(3000, '\0'));
    const testing::FileSnapshot before = testing::Snapshot(game.fs);
    EXPECT_EQ(game.Run(), 6) << c.option;
    const std::string& text = game.console.Text();
    const std::string block = std::string(68, '-') + "\nError 006\n" +
                              Cp850("El informe sustituiría un archivo de la partida:").str() +
                              "\n" + c.shownPath + "\n" + std::string(68, '-') + "\n";
    EXPECT_TRUE(text.ends_with(block)) << c.option << "\n" << text;
    EXPECT_EQ(testing::Snapshot(game.fs), before) << c.option;
    ASSERT_EQ(game.diagnostics.lines.size(), 1u) << c.option;
    // One path, named once.
    EXPECT_EQ(game.diagnostics.lines[0],
              c.shownPath + " es un archivo " + c.role + "; no se escribe nada");
  }
}

TEST(OutputCheck, AReportBesideTheGameFilesIsWritten) {
  for (const char* option :
       {"", "/R=INFORME.TXT", "/R=GEN12.DAT", "/R=PDATA0.DAT", "/R=PLAYER1.TXT", "/HTML"}) {
    Game game(std::string("C:\\JUEGO ") + option);
    game.fs.AddFile("C:\\JUEGO\\INFORME.TXT", "old");  // an old report is replaced
    EXPECT_EQ(game.Run(), 0) << option;
    EXPECT_TRUE(game.diagnostics.lines.empty()) << option;
  }
}

TEST(OutputCheck, TwoOutputsThatAreOneFile) {
  Game game("C:\\JUEGO");
  game.fs.AddFile("C:\\JUEGO\\A.TXT", "");
  OutputPlan plan;
  plan.outputs = {{OutputKind::kReport, "C:\\JUEGO\\A.TXT"},
                  {OutputKind::kCensusCsv, "c:/juego/a.txt"}};
  game.context.inputFiles = {"C:\\JUEGO\\QUORBIX.INI", "C:\\JUEGO\\NADA.DAT"};
  EXPECT_EQ(game.Catch([&] { CheckOutputsReplaceNoInput(game.context, plan, "C:\\JUEGO\\"); }), 6);
  EXPECT_TRUE(game.console.Text().find("\nc:/juego/a.txt\n") != std::string::npos);
  EXPECT_EQ(game.diagnostics.lines,
            std::vector<std::string>{Cp850("c:/juego/a.txt es el mismo archivo que "
                                           "C:\\JUEGO\\A.TXT, que también se escribe; no se "
                                           "escribe nada")
                                         .str()});
}

TEST(OutputCheck, TwoOutputsOfOneNameThatDoesNotExistYet) {
  // The picture is named as the report with .SVG: a report of that name would be overwritten.
  Game game("C:\\JUEGO /R=MAPA.SVG /SVG");
  const std::size_t files = game.fs.FilePaths().size();
  EXPECT_EQ(game.Run(), 6);
  EXPECT_EQ(game.fs.FilePaths().size(), files);
  EXPECT_NE(game.console.Text().find("Error 006"), std::string::npos);
}

}  // namespace
}  // namespace quorbix

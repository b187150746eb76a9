// The driver end to end: the real executable on real directories, its exact bytes and status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_executable.h"
#include "testing/help_screen_text.h"

namespace quorbix::e2e {
namespace {

// Builds a small game directory for a scenario, runs the program with it as working directory, and
// checks what comes back on the console, on standard error and as exit status. Expected console
// text is assembled from colour helpers and constants: two clears and the opening banner, then
// framed blocks or the summary, then a reset. A test that stops early therefore also pins how far
// the run got before it failed. Tests share constants but no files, since each one makes its own
// temporary directory. The configuration test turns colour off so that neighbouring lines can be
// searched for as plain text.
const std::string kSeparator(68, '-');
const std::string kRule = " " + std::string(77, '-');

// The colour codes are part of the compared bytes. The title sits on background 1, and the second
// rule goes back to background 0. Foreground 9 is still active at the end, so whatever follows has
// to set its own colour.
std::string OpeningBanner() {
  return Foreground(9) + kRule + "\n" + Foreground(9) + " " + Foreground(10) + Background(1) +
         "Quorbix 0.4" + Foreground(11) + " - Recuento de planetas por sector para VGA Planets\n" +
         Foreground(9) + Background(0) + kRule + "\n";
}

// `lines` must end in a newline, because the closing separator is appended directly to it. The
// colour is not restored afterwards, so a block that ends a run is followed by kReset.
std::string Block(const std::string& lines) {
  return Foreground(7) + Background(0) + kSeparator + "\n" + lines + kSeparator + "\n";
}

const std::string kHelpText = testing::kHelpScreenUtf8;

const std::string kMinimalConfiguration = "[SECTORES]\r\n[COMENTARIOS]\r\n";

TEST(DriverEndToEnd, HelpScreen) {
  TempDirectory dir;
  // No argument and a single empty argument both count as a request for help. The first element
  // names its type because the bare braces after it give the list nothing to deduce one from.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"/?"}, {"/h"}, {"/H"}, {""}}) {
    const RunResult result = RunQuorbix(args, dir.path());
    EXPECT_EQ(result.status, 0);
    // Help clears the screen once, while runs that get as far as the banner clear it twice.
    EXPECT_EQ(result.output, kClear + kHelpText + kReset);
    EXPECT_EQ(result.errors,
              "quorbix: la ayuda completa, con todas las opciones: quorbix --help\n");
  }
}

TEST(DriverEndToEnd, HelpWithATrailingBlankArgumentIsNoHelp) {
  TempDirectory dir;
  const RunResult result = RunQuorbix({"/?", ""}, dir.path());
  // The run goes on with "/?" as the game directory: error 1 on POSIX, error 99 on Windows,
  // which rejects a "?" in a directory name outright.
  EXPECT_TRUE(result.status == 1 || result.status == 99) << result.status;
  // Compares just the start, since the block after the banner depends on which of the two errors
  // the platform gives.
  EXPECT_TRUE(result.output.starts_with(kClear + kClear + OpeningBanner())) << result.output;
  // cmd leaves that blank in "quorbix /? > ayuda.txt": the way to write it is on standard error.
  EXPECT_TRUE(result.errors.starts_with(
      "quorbix: /? seguido de un espacio se toma como directorio de la partida; para guardar la "
      "ayuda, sin espacio antes de >: quorbix /?>ayuda.txt\n"))
      << result.errors;
}

TEST(DriverEndToEnd, MissingConfigurationIsErrorOne) {
  TempDirectory dir;
  // The directory exists but is empty, so the run fails on the configuration file and not on the
  // directory argument. The error block follows the banner directly, with no line about reading
  // sectors between them.
  const RunResult result = RunQuorbix({"."}, dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(
      result.output,
      kClear + kClear + OpeningBanner() +
          Block(
              "Error 001\nNo se encontró el archivo QUORBIX.INI en el directorio especificado\n") +
          kReset);
}

TEST(DriverEndToEnd, WarningsThenSummaryThenClosingBanner) {
  TempDirectory dir;
  // Both names are in lower case on disk, yet the files must be found and the summary must show
  // the paths in capitals, even where the file system distinguishes case.
  WriteFile(dir.path() / "juego" / "quorbix.ini", kMinimalConfiguration);
  WriteFile(dir.path() / "juego" / "xyplan.dat", std::string(3000, '\0'));
  const RunResult result = RunQuorbix({"juego"}, dir.path());
  EXPECT_EQ(result.status, 0);
  // The minimal configuration gives neither a game name nor NUMPLAN, which yields warnings 1 and 2
  // and the fallback of 1000 planets, still with status 0. The trailing blanks inside the messages
  // are part of the expected bytes.
  const std::string expectedStart =
      kClear + kClear + OpeningBanner() + Foreground(15) + " Leyendo sectores..." + Foreground(11) +
      "Ok ... 0 Sectores, 0 Rectangulos\n" +
      Block("Aviso 001:\nNo se dió un nombre a la partida. El nombre quedará vacío.          \n") +
      Block("Aviso 002:\nNo se especificó el número máximo de planetas para completar sector\n") +
      Foreground(15) + " Directorio partida: " + Foreground(11) + "JUEGO\\\n" + Foreground(15) +
      " Mapa: " + Foreground(11) + "JUEGO\\XYPLAN.DAT\n" + Foreground(15) +
      " Resultado: " + Foreground(11) + "JUEGO\\RESULT.TXT\n" + Foreground(15) +
      " Planetas para completar sector: " + Foreground(11) + " 1000 \n" + Foreground(15);
  EXPECT_EQ(result.output.substr(0, expectedStart.size()), expectedStart);
  // Unlike in the opening banner, the last rule here is followed by a colour change and two blanks
  // before the newline. The report test below relies on that difference to find where the closing
  // banner begins.
  const std::string closing =
      Foreground(9) + kRule + "\n" + Foreground(9) + " " + Foreground(10) + Background(1) +
      "Quorbix 0.4" + Foreground(11) + " - Recuento de planetas por sector para VGA Planets\n" +
      Foreground(9) + Background(0) + kRule + Foreground(7) + Background(0) + "  \n" + kReset;
  EXPECT_TRUE(result.output.ends_with(closing)) << result.output;
}

TEST(DriverEndToEnd, ErrorsThreeFourAndNinetyNine) {
  TempDirectory dir;
  WriteFile(dir.path() / "juego" / "QUORBIX.INI", kMinimalConfiguration);
  WriteFile(dir.path() / "juego" / "XYPLAN.DAT", std::string(3000, '\0'));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string block;
  };
  // Exit status and printed error number agree. The folder nada does not exist; XY*.DAT is refused
  // although XYPLAN.DAT would match it, so wildcards are not expanded; 32768 and -32769 each lie
  // one step outside the signed 16-bit range.
  const std::vector<Case> cases = {
      {{"juego", "/NP=X", "/R=nada\\informe.txt"},
       3,
       Block("Error 003\nNo se encuentra el directorio para almacenar el informe     \n")},
      {{"juego", "/NP=X", "/M=XY*.DAT"}, 4, Block("Error 004\nNo se encuentra el mapa\n")},
      {{"juego", "/NP=X", "/P=32768"},
       99,
       Block("Error 099\nSe ha producido un error no previsto\n")},
      {{"juego", "/NP=X", "/P=-32769"},
       99,
       Block("Error 099\nSe ha producido un error no previsto\n")},
  };
  for (const Case& c : cases) {
    const RunResult result = RunQuorbix(c.args, dir.path());
    EXPECT_EQ(result.status, c.status) << c.args.back();
    // Matches the end of the output because other text, such as the warning about the missing
    // NUMPLAN, can come before the block.
    EXPECT_TRUE(result.output.ends_with(c.block + kReset)) << result.output;
  }
}

// A report named with a "/" in QUORBIX.INI ("/" is no separator there) whose folder is not
// there: its creation fails, where a file's creation fails, as error 99; the console holds what
// it holds when the folder is there, up to the report's line, and for a page up to its table.
TEST(DriverEndToEnd, AReportInAFolderThatIsNotThereIsErrorNinetyNineWhereItIsCreated) {
  TempDirectory dir;
  WriteFile(dir.path() / "juego" / "QUORBIX.INI",
            "NOMPARTIDA=X\r\nNUMPLAN=5\r\nRESULT=salida/r.txt\r\n[SECTORES]\r\n1 0 3000 3000 "
            "0\r\n[COMENTARIOS]\r\n");
  WriteFile(dir.path() / "juego" / "XYPLAN.DAT", std::string(3000, '\0'));
  WriteFile(dir.path() / "juego" / "PDATA1.DAT", std::string(2, '\0'));
  const std::string closingBanner = Foreground(9) + kRule + "\n";
  for (const bool page : {false, true}) {
    std::vector<std::string> args = {"juego"};
    if (page) args.push_back("/HTML");
    std::filesystem::create_directory(dir.path() / "juego" / "salida");
    // This run, with the folder present, supplies the reference output. The folder is then removed
    // along with its report, so that the second run meets the same inputs without it.
    const RunResult whole = RunQuorbix(args, dir.path());
    ASSERT_EQ(whole.status, 0) << whole.output << whole.errors;
    std::filesystem::remove_all(dir.path() / "juego" / "salida");
    const std::string reportLine =
        " Generando informe" + std::string(page ? " HTML ...\n" : "...\n");
    // For a page, the cut falls just before the closing banner: its last rule has no newline right
    // after it, so rfind lands on its first rule. For text, the cut falls just after the report
    // line.
    const std::size_t end = page ? whole.output.rfind(closingBanner)
                                 : whole.output.find(reportLine) + reportLine.size();
    // Has to come before `end` is used. If the 22-character text line were missing, npos + 22
    // would wrap round to 21 and the comparison below would use a meaningless prefix.
    ASSERT_NE(whole.output.find(reportLine), std::string::npos) << whole.output;

    const RunResult failed = RunQuorbix(args, dir.path());
    EXPECT_EQ(failed.status, 99);
    EXPECT_EQ(failed.output, whole.output.substr(0, end) +
                                 Block("Error 099\nSe ha producido un error no previsto\n") +
                                 kReset)
        << page;
    EXPECT_NE(failed.errors.find("no existe la carpeta"), std::string::npos) << failed.errors;
    // The failing run must not create the folder itself.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "juego" / "salida"));
  }
}

TEST(DriverEndToEnd, TwentySixthArgumentEndsTheRunAfterTheBanner) {
  TempDirectory dir;
  WriteFile(dir.path() / "juego" / "QUORBIX.INI", kMinimalConfiguration);
  std::vector<std::string> args = {"juego"};
  // The directory plus 24 options makes 25 arguments, the most that are accepted. No map is
  // written here, so that run is only required not to end with 99.
  for (int i = 0; i < 24; ++i) args.push_back("/X");
  EXPECT_NE(RunQuorbix(args, dir.path()).status, 99);
  args.push_back("/X");
  const RunResult result = RunQuorbix(args, dir.path());
  EXPECT_EQ(result.status, 99);
  EXPECT_EQ(result.output, kClear + kClear + OpeningBanner() +
                               Block("Error 099\nSe ha producido un error no previsto\n") + kReset);
}

TEST(DriverEndToEnd, NoColourWritesNoEscape) {
  TempDirectory dir;
  const RunResult result = RunQuorbix({"."}, dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
  // Guards against passing on empty output, which would hold no escape either.
  EXPECT_NE(result.output.find("Error 001"), std::string::npos);
}

}  // namespace
}  // namespace quorbix::e2e

namespace quorbix::e2e {
namespace {

TEST(ConfigurationEndToEnd, SettingsReachTheSummaryAndOptionsOverrideThem) {
  TempDirectory dir;
  // The escape \xa2 ends at the n, which is not a hexadecimal digit. Name and planet count are
  // both set, so no warning is expected.
  WriteFile(dir.path() / "juego" / "QUORBIX.INI",
            "NOMPARTIDA = Gran_Partida\r\nRESULT=salida\\informe.txt\r\nMAPA=mapas\\otro.dat\r\n"
            "NUMPLAN=12.5\r\nHTML=SI\r\nRAZA1=Federaci\xa2n\r\n[SECTORES]\r\n1 0 3000 3000 0\r\n"
            "[COMENTARIOS]\r\nFin\r\n");
  // Paths with a directory are taken from the current directory, as on DOS.
  WriteFile(dir.path() / "mapas" / "otro.dat", std::string(3000, '\0'));
  // Ignored by the first run, which takes its map from MAPA, but needed by the second.
  WriteFile(dir.path() / "juego" / "XYPLAN.DAT", std::string(3000, '\0'));
  std::filesystem::create_directories(dir.path() / "salida");
  std::filesystem::create_directories(dir.path() / "otra");

  const RunResult fromFile = RunQuorbix({"juego"}, dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(fromFile.status, 0) << fromFile.output;
  EXPECT_NE(fromFile.output.find(" Leyendo sectores...Ok ... 1 Sectores, 1 Rectangulos\n"),
            std::string::npos);
  // 12.5 is shown as 12, and HTML=SI turns the report's .txt into .HTM. The report path is put in
  // capitals, while the map path keeps the spelling of the configuration.
  EXPECT_NE(fromFile.output.find(" Mapa: mapas\\otro.dat\n Resultado: SALIDA\\INFORME.HTM\n"
                                 " Planetas para completar sector:  12 \n"),
            std::string::npos)
      << fromFile.output;
  EXPECT_EQ(fromFile.output.find("Aviso"), std::string::npos);

  // The blank /M= cancels MAPA and brings back the game directory's own XYPLAN.DAT. HTML=SI has no
  // counterpart on this command line and stays in force, so r.txt becomes R.HTM.
  const RunResult overridden = RunQuorbix({"juego", "/NP=Otra", "/R=otra\\r.txt", "/M=", "/P=7"},
                                          dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(overridden.status, 0) << overridden.output;
  EXPECT_NE(overridden.output.find(" Mapa: JUEGO\\XYPLAN.DAT\n Resultado: OTRA\\R.HTM\n"
                                   " Planetas para completar sector:  7 \n"),
            std::string::npos)
      << overridden.output;
}

}  // namespace
}  // namespace quorbix::e2e

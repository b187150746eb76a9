// Standard error end to end: the diagnostics beside the console's fixed bytes, the refusal to
// write a report over a game file, the help and version forms, UTF-8 configuration files and
// what the terminal is kept from receiving.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/run_executable.h"
#include "testing/help_screen_text.h"

namespace quorbix::e2e {
namespace {

const std::string kSeparator(68, '-');
const std::string kMinimalConfiguration = "[SECTORES]\r\n[COMENTARIOS]\r\n";

// The path as the program names it to the user: the host's own spelling.
std::string HostPath(const std::string& posix, const std::string& windows) {
#ifdef _WIN32
  (void)posix;
  return windows;
#else
  (void)windows;
  return posix;
#endif
}

// A game in dir/juego: its configuration (a name, the planets to complete a sector and
// `settings` before the sections: no warning), a map and one planet and turn file.
void WriteGame(const std::filesystem::path& dir, const std::string& settings = "") {
  WriteFile(dir / "juego" / "QUORBIX.INI",
            "NOMPARTIDA=X\r\nNUMPLAN=5\r\n" + settings + kMinimalConfiguration);
  WriteFile(dir / "juego" / "XYPLAN.DAT", std::string(3000, '\0'));
  WriteFile(dir / "juego" / "PDATA1.DAT", std::string(2, '\0'));
  WriteFile(dir / "juego" / "GEN1.DAT", std::string(160, '\x05'));
}

std::string ErrorBlockEnd(const std::string& lines) {
  return Foreground(7) + Background(0) + kSeparator + "\n" + lines + kSeparator + "\n" + kReset;
}

// The full help and the version, in any case, with a blank after them or none.
TEST(DiagnosticsEndToEnd, HelpAndVersionForms) {
  TempDirectory dir;
  const std::map<std::string, std::string> plain = {{"CLICOLOR_FORCE", ""}};
  const std::string help = RunQuorbix({"--help"}, dir.path(), plain).output;
  EXPECT_TRUE(
      help.starts_with("Quorbix 0.4 - Recuento de planetas por sector para VGA Planets\n"
                       "\nUso:\n"))
      << help;
  for (const char* line :
       {"\n  quorbix --init DirUnpack ", "\n  /HIST=archivo     HISTORIAL=archivo\n", "\n  99  ",
        "\nEjemplos:\n"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
  for (const std::vector<std::string>& form : std::vector<std::vector<std::string>>{
           {"-h"}, {"--HELP"}, {"-H"}, {"--help", ""}, {"-h", "", ""}}) {
    const RunResult result = RunQuorbix(form, dir.path(), plain);
    EXPECT_EQ(result.status, 0) << form[0];
    EXPECT_EQ(result.output, help) << form[0];
    EXPECT_EQ(result.errors, "") << form[0];
  }
  for (const std::vector<std::string>& form :
       std::vector<std::vector<std::string>>{{"--version"}, {"--Version", ""}}) {
    const RunResult version = RunQuorbix(form, dir.path(), plain);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "Quorbix 0.4\n");
    EXPECT_EQ(version.errors, "");
  }
}

TEST(DiagnosticsEndToEnd, AReportOverAGameFileIsErrorSixAndChangesNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string settings;   // lines of QUORBIX.INI before its sections
    std::string shownPath;  // the third line: the report's path as the summary shows it
    std::string input;      // the game file it would replace
  };
  const std::vector<Case> cases = {
      {{"juego", "/R=QUORBIX.INI"}, "", "JUEGO\\QUORBIX.INI", "QUORBIX.INI"},
      {{"juego", "/R=xyplan.dat"}, "", "JUEGO\\XYPLAN.DAT", "XYPLAN.DAT"},
      {{"juego"}, "RESULT=juego\\pdata1.dat\r\n", "juego\\pdata1.dat", "PDATA1.DAT"},
      {{"juego", "/R=GEN1.DAT", "/HTML"}, "", "JUEGO\\GEN1.HTM", ""},  // no such file: written
      {{"juego", "/R=GEN1.DAT"}, "", "JUEGO\\GEN1.DAT", "GEN1.DAT"},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    WriteGame(dir.path(), c.settings);
    const std::string before = c.input.empty() ? "" : ReadFile(dir.path() / "juego" / c.input);
    const RunResult result = RunQuorbix(c.args, dir.path());
    if (c.input.empty()) {
      EXPECT_EQ(result.status, 0) << c.shownPath;
      continue;
    }
    EXPECT_EQ(result.status, 6) << c.shownPath;
    EXPECT_TRUE(result.output.ends_with(ErrorBlockEnd(
        "Error 006\nEl informe sustituiría un archivo de la partida:\n" + c.shownPath + "\n")))
        << result.output;
    EXPECT_EQ(ReadFile(dir.path() / "juego" / c.input), before) << c.shownPath;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "juego"),
                            std::filesystem::directory_iterator()),
              4)
        << c.shownPath;
    // The report's path and the game file's differ at most in letter case: one is named.
    EXPECT_EQ(result.errors, "quorbix: " + HostPath("juego/" + c.input, c.shownPath) +
                                 " es un archivo que la partida lee; no se escribe nada\n");
  }
}

#ifndef _WIN32
TEST(DiagnosticsEndToEnd, AReportThroughASymbolicLinkToAGameFileIsErrorSix) {
  TempDirectory dir;
  WriteGame(dir.path());
  std::filesystem::create_symlink("XYPLAN.DAT", dir.path() / "juego" / "enlace.txt");
  const RunResult result = RunQuorbix({"juego", "/R=enlace.txt"}, dir.path());
  EXPECT_EQ(result.status, 6);
  EXPECT_EQ(ReadFile(dir.path() / "juego" / "XYPLAN.DAT"), std::string(3000, '\0'));
  EXPECT_EQ(result.errors,
            "quorbix: juego/enlace.txt es el mismo archivo que juego/XYPLAN.DAT, que la partida "
            "lee; no "
            "se escribe nada\n");
}

// Every entry of a folder: a file's bytes, a link's target after "-> ".
std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    entries[name] = entry.is_symlink() ? "-> " + std::filesystem::read_symlink(entry).string()
                                       : ReadFile(entry.path());
  }
  return entries;
}

// Files of the game the run does not read, found by their host paths whether they exist or
// not and through a link in an output's place, dangling or not.
TEST(DiagnosticsEndToEnd, AnOutputThatWouldBeAnyFileOfTheGameIsErrorSix) {
  struct Case {
    std::vector<std::string> args;
    std::string link;           // RESULT.SVG made a symbolic link to this, unless empty
    std::string shownPath;      // the third line of the block
    std::string diagnostic;     // standard error
    std::string gameLink = "";  // GEN5.DAT made a symbolic link to this instead, unless empty
  };
  const std::string unread = " de la partida; no se escribe nada\n";
  const std::vector<Case> cases = {
      {{"juego", "/R=PLAYER1.RST"},
       "",
       "JUEGO\\PLAYER1.RST",
       "quorbix: juego/PLAYER1.RST es un archivo" + unread},
      {{"juego", "/R=pdata4.dat"},
       "",
       "JUEGO\\PDATA4.DAT",
       "quorbix: juego/PDATA4.DAT es un archivo" + unread},
      {{"juego", "/SVG"},
       "PLAYER1.RST",
       "JUEGO\\RESULT.SVG",
       "quorbix: juego/RESULT.SVG es el mismo archivo que juego/PLAYER1.RST," + unread},
      {{"juego", "/SVG"},
       "../juego/gen3.dat",
       "JUEGO\\RESULT.SVG",
       "quorbix: juego/RESULT.SVG es el mismo archivo que juego/GEN3.DAT," + unread},
      // A game file that is a link to an output yet to be written.
      {{"juego", "/SVG"},
       "",
       "JUEGO\\RESULT.SVG",
       "quorbix: juego/RESULT.SVG es el mismo archivo que juego/GEN5.DAT," + unread,
       "RESULT.SVG"},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    WriteGame(dir.path());
    WriteFile(dir.path() / "juego" / "PLAYER1.RST", std::string(40, '\x01'));
    if (!c.link.empty()) {
      std::filesystem::create_symlink(c.link, dir.path() / "juego" / "RESULT.SVG");
    }
    if (!c.gameLink.empty()) {
      std::filesystem::remove(dir.path() / "juego" / "GEN5.DAT");
      std::filesystem::create_symlink(c.gameLink, dir.path() / "juego" / "GEN5.DAT");
    }
    const auto before = FolderSnapshot(dir.path() / "juego");
    const RunResult result = RunQuorbix(c.args, dir.path());
    EXPECT_EQ(result.status, 6) << c.shownPath;
    EXPECT_TRUE(result.output.ends_with(ErrorBlockEnd(
        "Error 006\nEl informe sustituiría un archivo de la partida:\n" + c.shownPath + "\n")))
        << result.output;
    EXPECT_EQ(result.errors, c.diagnostic);
    EXPECT_EQ(FolderSnapshot(dir.path() / "juego"), before) << c.shownPath;
  }
}

// One new file under two spellings: the history named from inside the game folder.
TEST(DiagnosticsEndToEnd, TwoOutputsThatWillBeOneNewFileAreErrorSix) {
  TempDirectory dir;
  WriteGame(dir.path());
  const std::filesystem::path game = dir.path() / "juego";
  const auto before = FolderSnapshot(game);
  for (const std::string history : {".\\RESULT.TXT", "./result.txt", "../juego/RESULT.TXT"}) {
    const RunResult result = RunQuorbix({game.string(), "/HIST=" + history}, game);
    EXPECT_EQ(result.status, 6) << history;
    EXPECT_NE(result.output.find("Error 006"), std::string::npos) << result.output;
    EXPECT_TRUE(result.errors.ends_with(" es el mismo archivo que " + game.string() +
                                        "/RESULT.TXT, que también se escribe; no se escribe "
                                        "nada\n"))
        << result.errors;
    EXPECT_EQ(FolderSnapshot(game), before) << history;
  }
}

TEST(DiagnosticsEndToEnd, AnUndefinedDriveIsNamed) {
  TempDirectory dir;
  const RunResult result = RunQuorbix({"C:\\JUEGO"}, dir.path());
  EXPECT_EQ(result.status, 99);
  EXPECT_EQ(result.errors, "quorbix: la unidad C: no está definida (QUORBIX_DRIVE_C)\n");
}

TEST(DiagnosticsEndToEnd, AnArgumentWithBlanksKeepsItsRunAndIsExplained) {
  TempDirectory dir;
  std::filesystem::create_directories(dir.path() / "Mis Partidas" / "juego uno");
  const RunResult result = RunQuorbix({"Mis Partidas/juego uno"}, dir.path());
  const RunResult plain = RunQuorbix({"Mis", "Partidas/juego", "uno"}, dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, plain.output);
  EXPECT_EQ(result.errors,
            "quorbix: el argumento \"Mis Partidas/juego uno\" tiene espacios y se toma como "
            "varios: entra en el directorio de la partida con cd y da . como directorio\n"
            "quorbix: no existe el directorio MIS\n");  // the tail is upper-cased
}

TEST(DiagnosticsEndToEnd, TheCLocaleShowsAccentsAsUtf8) {
  TempDirectory dir;
  for (const char* locale : {"C", "POSIX"}) {
    const RunResult result = RunQuorbix({"/?"}, dir.path(), {{"LC_ALL", locale}});
    EXPECT_EQ(result.output, kClear + testing::kHelpScreenUtf8 + kReset) << locale;
  }
}
#endif

TEST(DiagnosticsEndToEnd, ErrorOneNamesTheDirectory) {
  TempDirectory dir;
  std::filesystem::create_directories(dir.path() / "vacio");
  const RunResult missing = RunQuorbix({"nada"}, dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.errors,
            "quorbix: no existe el directorio " + HostPath("NADA", "NADA\\") + "\n");
  const RunResult empty = RunQuorbix({"vacio"}, dir.path());
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.errors, "quorbix: no hay QUORBIX.INI en " + HostPath("vacio", "VACIO\\") + "\n");
}

TEST(DiagnosticsEndToEnd, TheHistoryIsNamedAsTheHostSpellsIt) {
  TempDirectory dir;
  WriteGame(dir.path());
  WriteFile(dir.path() / "juego" / "hlo.csv", "x\n");
  const RunResult damaged = RunQuorbix({".", "/HIST=hlo.csv"}, dir.path() / "juego");
  EXPECT_EQ(damaged.status, 8);
  const std::string afterPath = damaged.errors.substr(0, damaged.errors.find('\n') + 1);
  EXPECT_EQ(afterPath, "quorbix: " + HostPath("./hlo.csv", ".\\HLO.CSV") +
                           ", línea 1: la cabecera no es turno,sector,raza,nombre,planetas,"
                           "completado\n");
  std::filesystem::create_directory(dir.path() / "juego" / "Carpeta.csv");
  const RunResult folder = RunQuorbix({"juego", "/HIST=carpeta.csv"}, dir.path());
  EXPECT_EQ(folder.status, 99);
  EXPECT_EQ(folder.errors, "quorbix: " + HostPath("juego/Carpeta.csv", "JUEGO\\CARPETA.CSV") +
                               ": el historial es un directorio\n");
}

TEST(DiagnosticsEndToEnd, WordsThatAreNoOptionAreWarnedOfAndDoNothing) {
  TempDirectory dir;
  WriteGame(dir.path());
  const RunResult plain = RunQuorbix({"juego"}, dir.path());
  const std::string report = ReadFile(dir.path() / "juego" / "RESULT.TXT");
  const RunResult result = RunQuorbix({"juego", "/NP:X", "/x=1", "-np=X"}, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, plain.output);
  EXPECT_EQ(plain.errors, "");
  EXPECT_EQ(ReadFile(dir.path() / "juego" / "RESULT.TXT"), report);
  EXPECT_EQ(result.errors,
            "quorbix: se ignora el argumento /NP:X (las opciones se escriben /NP=valor)\n"
            "quorbix: se ignora el argumento /x=1 (las opciones son /NP=, /R=, /M=, /P=, /HTML, "
            "/RST, /SVG, /CSV, /HIST=, /WEB, /ESTRICTO y /IDIOMA=)\n");
}

TEST(DiagnosticsEndToEnd, Utf8ConfigurationFilesAreReadAsTheCp850TheyStandFor) {
  struct Case {
    std::string name;
    std::string settings;
    std::string title;  // the report's game name, CP850
  };
  const std::vector<Case> cases = {
      {"UTF-8",
       "NOMPARTIDA=Espa\xC3\xB1"
       "a_\xE2\x82\xAC\r\n; r\xC3\xA9sum\xC3\xA9\r\n",
       "= Espa\xA4"
       "a ?"},
      {"CP850",
       "NOMPARTIDA=Espa\xA4"
       "a\r\n",
       "= Espa\xA4"
       "a"},
      {"mixed",
       "NOMPARTIDA=Espa\xC3\xB1"
       "a\r\n; Espa\xA4"
       "a\r\n",
       "= Espa\xC3\xB1"
       "a"},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    WriteGame(dir.path(), c.settings);
    const RunResult result = RunQuorbix({"juego"}, dir.path());
    EXPECT_EQ(result.status, 0) << c.name;
    const std::string report = ReadFile(dir.path() / "juego" / "RESULT.TXT");
    const std::size_t line = report.find("\r\n") + 2;
    EXPECT_EQ(report.substr(line, c.title.size() + 1), c.title + " ") << c.name;
  }
}

TEST(DiagnosticsEndToEnd, ControlCodesReachTheTerminalAsGlyphs) {
  TempDirectory dir;
  WriteGame(dir.path(), "RESULT=A\x1B]0;x\x07.TXT\r\n");
  const RunResult result = RunQuorbix({"juego"}, dir.path());
  // Windows refuses control codes in file names: the report cannot be written there.
#ifdef _WIN32
  EXPECT_EQ(result.status, 99);
#else
  EXPECT_EQ(result.status, 0);
#endif
  EXPECT_NE(result.output.find(" Resultado: " + Foreground(11) +
                               "JUEGO\\A\xE2\x86\x90]0;x\xE2\x80\xA2.TXT\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find('\x07'), std::string::npos);
#ifndef _WIN32
  // The file keeps its name's bytes.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "juego" / "A\x1B]0;x\x07.TXT"));
#endif

  WriteGame(dir.path(), "MAPA=B\x1B[2J.DAT\r\n");
  const RunResult missingMap = RunQuorbix({"juego"}, dir.path());
  EXPECT_EQ(missingMap.status, 4);
  EXPECT_EQ(missingMap.errors,
            "quorbix: no se encuentra el mapa " +
                HostPath("juego/B\xE2\x86\x90[2J.DAT", "JUEGO\\B\xE2\x86\x90[2J.DAT") + "\n");
}

}  // namespace
}  // namespace quorbix::e2e

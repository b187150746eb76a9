// What the Windows build does differently end to end: redirected console lines end in CR LF,
// and the command line reaches the program as typed (backslashes, drives, quotes).
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "e2e/run_executable.h"

namespace quorbix::e2e {
namespace {

const std::string kMinimalConfiguration = "[SECTORES]\r\n[COMENTARIOS]\r\n";

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

TEST(WindowsEndToEnd, RedirectedLinesEndInCrLf) {
  TempDirectory dir;
  const RunResult result = RunQuorbix({"."}, dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(result.status, 1);
  const std::string block =
      "Error 001\r\nNo se encontró el archivo QUORBIX.INI en el directorio especificado\r\n";
  EXPECT_NE(result.rawOutput.find(block), std::string::npos) << result.rawOutput;
  EXPECT_EQ(result.rawOutput.find('\x1b'), std::string::npos);
}

TEST(WindowsEndToEnd, PathsAsTyped) {
  TempDirectory dir;
  WriteFile(dir.path() / "juego" / "quorbix.ini", kMinimalConfiguration);
  WriteFile(dir.path() / "juego" / "xyplan.dat", std::string(3000, '\0'));
  const std::string absolute = Utf8Path(dir.path() / "juego");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"juego\\", "/NP=X", "/R=nada\\informe.txt"}, 3},
      {{absolute, "/NP=X", "/M=" + absolute + "\\XY*.DAT"}, 4},
      // Quotes are the shell's, no part of a Windows name: they are dropped.
      {{"\"juego\"", "/NP=X"}, 0},
      {{"\"" + absolute + "\"", "/NP=X", "/R=\"informe.txt\""}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunQuorbix(c.args, dir.path()).status, c.status) << c.args[0];
}

// A game in dir/juego that runs without warnings.
void WriteGame(const std::filesystem::path& dir) {
  WriteFile(dir / "juego" / "QUORBIX.INI", "NOMPARTIDA=X\r\nNUMPLAN=5\r\n" + kMinimalConfiguration);
  WriteFile(dir / "juego" / "XYPLAN.DAT", std::string(3000, '\0'));
}

std::size_t FilesIn(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                std::filesystem::directory_iterator()));
}

// cmd hands the blank before a redirection to the program: "quorbix --version > v.txt".
TEST(WindowsEndToEnd, ABlankBeforeARedirection) {
  TempDirectory dir;
  const RunResult version = RunQuorbix({"--version", ""}, dir.path(), {{"CLICOLOR_FORCE", ""}});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "Quorbix 0.4\n");
  for (const char* form : {"--help", "-h"}) {
    const RunResult help = RunQuorbix({form, ""}, dir.path(), {{"NO_COLOR", "1"}});
    EXPECT_EQ(help.status, 0) << form;
    EXPECT_NE(help.output.find("--init DirUnpack"), std::string::npos) << help.output;
  }
  // "/? " stays a game directory, which Windows rejects; standard error says how to write it.
  const RunResult screen = RunQuorbix({"/?", ""}, dir.path());
  EXPECT_EQ(screen.status, 99);
  EXPECT_NE(screen.errors.find("quorbix /?>ayuda.txt"), std::string::npos) << screen.errors;
}

TEST(WindowsEndToEnd, AQuotedPathWithBlanksIsNamed) {
  TempDirectory dir;
  const RunResult result = RunQuorbix({"\"Mis Partidas\\Orion\""}, dir.path());
  EXPECT_EQ(result.errors.rfind("quorbix: el argumento \"Mis Partidas\\Orion\" tiene espacios", 0),
            0u)
      << result.errors;
}

// A device is never opened as an output: a serial port or a printer would be.
TEST(WindowsEndToEnd, ADeviceNameIsNoOutput) {
  TempDirectory dir;
  WriteGame(dir.path());
  // COM and LPT with a superscript 1, 2 or 3 are devices too, and so are the console's own.
  for (const std::string option : {"/R=NUL", "/R=con.txt", "/R=COM1", "/HIST=AUX", "/R=COM¹",
                                   "/R=lpt³.txt", "/R=CONOUT$", "/HIST=conin$"}) {
    const RunResult result = RunQuorbix({"juego", option}, dir.path());
    EXPECT_EQ(result.status, 99) << option;
    const std::string name = option.substr(option.find('=') + 1);
    std::string upper;
    for (const char c : name) upper.push_back(static_cast<char>(std::toupper(c)));
    EXPECT_NE(result.errors.find("JUEGO\\" + upper + ": es un nombre de dispositivo"),
              std::string::npos)
        << result.errors;
    EXPECT_EQ(FilesIn(dir.path() / "juego"), 2u) << option;
  }
  // Nor is one read: the map test finds no ordinary file.
  EXPECT_EQ(RunQuorbix({"juego", "/M=CONIN$"}, dir.path()).status, 4);
}

TEST(WindowsEndToEnd, AReadOnlyOutputIsNamed) {
  TempDirectory dir;
  WriteGame(dir.path());
  ASSERT_EQ(RunQuorbix({"juego", "/HIST=H.CSV"}, dir.path()).status, 0);
  for (const char* name : {"H.CSV", "RESULT.TXT"}) {
    const std::filesystem::path file = dir.path() / "juego" / name;
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const RunResult result = RunQuorbix({"juego", "/HIST=H.CSV"}, dir.path());
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(result.status, 99) << name;
    EXPECT_NE(result.errors.find(std::string("JUEGO\\") + name + ": el archivo es de solo lectura"),
              std::string::npos)
        << result.errors;
  }
}

// "\\?\" and "\\.\" hand a path to Windows as it is: a prefix, then a path as any other.
TEST(WindowsEndToEnd, LocalDevicePrefixesAreRead) {
  TempDirectory dir;
  WriteGame(dir.path());
  for (const std::string prefix : {"\\\\?\\", "\\\\.\\"}) {
    const RunResult result = RunQuorbix({prefix + Utf8Path(dir.path() / "juego")}, dir.path());
    EXPECT_EQ(result.status, 0) << prefix << result.errors;
    EXPECT_TRUE(std::filesystem::remove(dir.path() / "juego" / "RESULT.TXT")) << prefix;
  }
  // Typed in cmd, in the quotes of Explorer's "Copy as path".
  const RunResult typed = RunBatchFile(
      "\"%QUORBIX%\" \"\\\\?\\" + Utf8Path(dir.path() / "juego") + "\" > salida.txt", dir.path());
  EXPECT_EQ(typed.status, 0) << ReadFile(dir.path() / "salida.txt");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "juego" / "RESULT.TXT"));
}

// The command tail is read in CP850, which has no "Ω": the program cannot name the folder, and
// says so naming it as typed, with the way around it.
TEST(WindowsEndToEnd, AFolderNameOutsideCodePage850IsExplained) {
  TempDirectory dir;
  const std::filesystem::path folder = dir.path() / std::filesystem::path(u8"Ωmega");
  WriteFile(folder / "QUORBIX.INI", "NOMPARTIDA=X\r\nNUMPLAN=5\r\n" + kMinimalConfiguration);
  WriteFile(folder / "XYPLAN.DAT", std::string(3000, '\0'));
  WriteFile(folder / "PDATA1.DAT", "");
  WriteFile(folder / "GEN1.DAT", std::string(160, '\x05'));
  const RunResult typed = RunQuorbix({"Ωmega"}, dir.path());
  EXPECT_EQ(typed.status, 99);
  EXPECT_EQ(
      typed.errors.rfind("quorbix: el argumento \"Ωmega\" tiene caracteres que faltan en la "
                         "página de códigos 850, la del programa, y se lee como \"?mega\"; "
                         "si es la carpeta de la partida, entra en ella (cd \"Ωmega\") y da . "
                         "como directorio: quorbix .\n",
                         0),
      0u)
      << typed.errors;
  const RunResult inside = RunQuorbix({"."}, folder);
  EXPECT_EQ(inside.status, 0) << inside.errors;
  EXPECT_EQ(inside.errors, "");
}

// A race's file marked hidden does not count, as DOS's search has it, but is warned of: a
// strict run fails.
TEST(WindowsEndToEnd, AHiddenPlanetFileIsWarnedOf) {
  TempDirectory dir;
  WriteGame(dir.path());
  WriteFile(dir.path() / "juego" / "PDATA1.DAT", "");
  WriteFile(dir.path() / "juego" / "GEN1.DAT", std::string(160, '\x05'));
  WriteFile(dir.path() / "juego" / "PDATA2.DAT", "");
  ASSERT_TRUE(
      SetFileAttributesW((dir.path() / "juego" / "PDATA2.DAT").c_str(), FILE_ATTRIBUTE_HIDDEN));
  const std::string warning =
      "quorbix: JUEGO\\PDATA2.DAT está marcado como oculto o de sistema: no cuenta, y la raza 2 "
      "queda fuera; quítale la marca (attrib -h -s JUEGO\\PDATA2.DAT)\n";
  const RunResult run = RunQuorbix({"juego"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, warning);
  const RunResult strict = RunQuorbix({"juego", "/ESTRICTO"}, dir.path());
  EXPECT_EQ(strict.status, 9);
  EXPECT_NE(strict.errors.find(warning), std::string::npos) << strict.errors;
}

// A program that opens a file sharing its deletion still holds it: a move over it is refused.
TEST(WindowsEndToEnd, AnOutputHeldOpenIsNamedWhateverItsHolderShares) {
  TempDirectory dir;
  WriteGame(dir.path());
  ASSERT_EQ(RunQuorbix({"juego"}, dir.path()).status, 0);
  const std::filesystem::path report = dir.path() / "juego" / "RESULT.TXT";
  const std::string before = ReadFile(report);
  for (const DWORD sharing :
       {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}, DWORD{FILE_SHARE_READ}}) {
    const HANDLE held = CreateFileW(report.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const RunResult run = RunQuorbix({"juego", "/NP=Otro"}, dir.path());
    CloseHandle(held);
    EXPECT_EQ(run.status, 99) << sharing;
    EXPECT_NE(run.errors.find("JUEGO\\RESULT.TXT: el archivo está abierto en otro programa"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(ReadFile(report), before);
  }
}

// Windows has no manual pages; a message spells each path with "\\" alone.
TEST(WindowsEndToEnd, TheHelpPointsToLeameAndPathsHaveOneSeparator) {
  TempDirectory dir;
  const RunResult help = RunQuorbix({"--help"}, dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_TRUE(help.output.ends_with("\nMás en LEAME.TXT, junto a quorbix.exe, y en el README.\n"))
      << help.output;
  std::filesystem::create_directories(dir.path() / "partidas" / "orion");
  const RunResult init = RunQuorbix({"--init", "partidas/orion"}, dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(init.status, 0);
  // The folder as typed, with the one separator.
  EXPECT_EQ(init.output.rfind("Se ha escrito partidas\\orion\\QUORBIX.INI: la partida orion", 0),
            0u)
      << init.output;
  EXPECT_NE(init.output.find("quorbix partidas\\orion\n"), std::string::npos) << init.output;
  const RunResult missing = RunQuorbix({"partidas/nada"}, dir.path());
  EXPECT_EQ(missing.errors, "quorbix: no existe el directorio partidas\\nada\n");
  WriteFile(dir.path() / "partidas" / "orion" / "XYPLAN.DAT", std::string(3000, '\0'));
  const RunResult device = RunQuorbix({"partidas/orion", "/R=CON"}, dir.path());
  EXPECT_EQ(device.status, 99);
  EXPECT_NE(device.errors.find("quorbix: PARTIDAS\\ORION\\CON: es un nombre de dispositivo"),
            std::string::npos)
      << device.errors;
}

}  // namespace
}  // namespace quorbix::e2e

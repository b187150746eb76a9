// What the Windows build does differently end to end: redirected console lines end in CR LF,
// and the command line reaches the program as typed (backslashes, drives, quotes).
#include <gtest/gtest.h>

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
  for (const std::string option : {"/R=NUL", "/R=con.txt", "/R=COM1", "/HIST=AUX"}) {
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

}  // namespace
}  // namespace quorbix::e2e

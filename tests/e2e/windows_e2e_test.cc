// What the Windows build does differently end to end: redirected console lines end in CR LF,
// and the command line reaches the program as typed (backslashes, drives, quotes).
#include <gtest/gtest.h>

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
      {{"\"juego\"", "/NP=X"}, 99},  // a quote is no part of a Windows name: the path is rejected
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunQuorbix(c.args, dir.path()).status, c.status) << c.args[0];
}

}  // namespace
}  // namespace quorbix::e2e

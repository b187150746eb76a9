// Redirected output and the console's code page: a program reading a pipe (more, find) shows
// its bytes in that page, while a file written with ">" stays UTF-8.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "e2e/run_executable.h"

namespace quorbix::e2e {
namespace {

// "número" in each page: CP850, Windows-1252 and UTF-8.
struct PageCase {
  UINT page;
  std::string number;
};
const PageCase kPages[] = {
    {850, "n\xA3mero"},
    {1252, "n\xFAmero"},
    {CP_UTF8, "n\xC3\xBAmero"},
};

class WindowsConsoleCodePage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetConsoleOutputCP() == 0) {
      // Wine gives a console only to a process started on a terminal: CTest runs these tests
      // once more in a pseudo-terminal, where they must not be skipped.
      if (std::getenv("QUORBIX_REQUIRE_CONSOLE") != nullptr) FAIL() << "no console";
      GTEST_SKIP() << "no console";
    }
    page_ = GetConsoleOutputCP();
  }
  void TearDown() override {
    if (page_ != 0) SetConsoleOutputCP(page_);
  }

 private:
  UINT page_ = 0;
};

// The harness's pipe stands for cmd's "|": Wine's cmd passes a pipe's text through a file.
TEST_F(WindowsConsoleCodePage, APipeGetsTheConsolesPage) {
  TempDirectory dir;
  for (const PageCase& c : kPages) {
    ASSERT_TRUE(SetConsoleOutputCP(c.page)) << c.page;
    const RunResult help = RunQuorbixOnTheConsole({"--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.rawOutput.find("NUMPLAN=" + c.number), std::string::npos)
        << c.page << ": " << help.rawOutput.substr(0, 400);
  }
}

TEST_F(WindowsConsoleCodePage, AFileStaysUtf8) {
  TempDirectory dir;
  const RunResult run = RunBatchFile("chcp 850 >nul\n\"%QUORBIX%\" --help > ayuda.txt", dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(ReadFile(dir.path() / "ayuda.txt").find("NUMPLAN=n\xC3\xBAmero"), std::string::npos);
}

}  // namespace
}  // namespace quorbix::e2e

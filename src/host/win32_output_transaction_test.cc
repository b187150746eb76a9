#include "host/win32_output_transaction.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <random>

#include "host/win32_text.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;

// Two outputs are compared by the file they will be: spellings and letter cases of one folder
// give one path, whether the file exists yet or not.
TEST(Win32OutputTransaction, AnOutputsResolvedPathIsTheFileItWillBe) {
  std::random_device seed;
  const fs::path root = fs::temp_directory_path() / ("quorbix-out-" + std::to_string(seed()));
  fs::create_directories(root / "Sub");
  const std::string base = WideToCp850(root.wstring());
  const std::string expected = Win32ResolvedOutputPath(base + "\\SUB\\NEW.TXT");
  EXPECT_EQ(Win32ResolvedOutputPath(base + "\\sub\\new.txt"), expected);
  EXPECT_EQ(Win32ResolvedOutputPath(base + "\\.\\Sub\\..\\SUB\\New.Txt"), expected);
  EXPECT_NE(Win32ResolvedOutputPath(base + "\\SUB\\OTHER.TXT"), expected);
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

}  // namespace
}  // namespace quorbix

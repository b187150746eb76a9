// A new file that replaces nothing: by the rename that refuses to replace and by the hard link
// of hosts without it, a name taken while the file is written stays as the other writer left it.
#include "host/posix_new_file.h"

#include <gtest/gtest.h>

#include "host/posix_file_system.h"
#include "testing/posix_test_directory.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;

class PosixNewFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { testing_hooks::newFileByLink = GetParam(); }
  void TearDown() override { testing_hooks::newFileByLink = false; }
  TestDirectory directory;
  Cp850Conversion conversion{"UTF-8"};
  PosixFileSystem fileSystem{conversion};
};

TEST_P(PosixNewFileTest, PutsTheFileInPlaceOnlyWhereNothingBearsTheName) {
  auto writer = fileSystem.CreateNewFile("T:\\QUORBIX.INI");
  writer->WriteLine("mine");
  writer->Commit();
  writer.reset();
  EXPECT_EQ(directory.Contents("QUORBIX.INI"), "mine\r\n");
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{"QUORBIX.INI"});

  // Taken while the file is written: the other file stays, and no temporary file.
  writer = fileSystem.CreateNewFile("T:\\OTRO.INI");
  writer->WriteLine("mine");
  directory.AddFile("OTRO.INI", "theirs");
  EXPECT_THROW(writer->Commit(), NameTaken);
  writer.reset();
  EXPECT_EQ(directory.Contents("OTRO.INI"), "theirs");
  EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"OTRO.INI", "QUORBIX.INI"}));

  // A dangling link, there from the start or made meanwhile, is not followed.
  fs::create_symlink(directory / "made.ini", directory / "LINK.INI");
  EXPECT_THROW(fileSystem.CreateNewFile("T:\\LINK.INI"), NameTaken);
  writer = fileSystem.CreateNewFile("T:\\LATE.INI");
  fs::create_symlink(directory / "late.ini", directory / "LATE.INI");
  EXPECT_THROW(writer->Commit(), NameTaken);
  writer.reset();
  EXPECT_FALSE(fs::exists(directory / "made.ini"));
  EXPECT_FALSE(fs::exists(directory / "late.ini"));
  EXPECT_EQ(directory.Entries().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(RenameOrLink, PosixNewFileTest, ::testing::Bool());

}  // namespace
}  // namespace quorbix

// The host file system's files: reading text and record files, and writing reports.
#include "host/posix_report_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "host/posix_file_system.h"
#include "testing/posix_test_directory.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;

class PosixFilesTest : public ::testing::Test {
 protected:
  TestDirectory directory;
  Cp850Conversion conversion{"UTF-8"};
  PosixFileSystem fileSystem{conversion};
};

TEST_F(PosixFilesTest, ReportReplacesTheOldFileOnlyOnCommit) {
  directory.AddFile("result.txt", "old");
  auto writer = fileSystem.CreateReportFile("T:\\RESULT.TXT");
  writer->WriteLine("Sector 1");
  writer->WriteLine("\xa4");
  EXPECT_EQ(directory.Contents("result.txt"), "old");
  writer->Commit();
  EXPECT_EQ(directory.Contents("result.txt"), "Sector 1\r\n\xa4\r\n");
  writer.reset();
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{"result.txt"});

  const mode_t mask = umask(0);
  umask(mask);
  struct stat status;
  ASSERT_EQ(stat((directory / "result.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST_F(PosixFilesTest, ReportWithoutCommitLeavesNothingBehind) {
  directory.AddFile("result.txt", "old");
  {
    auto writer = fileSystem.CreateReportFile("T:\\RESULT.TXT");
    writer->WriteLine("new");
    auto other = fileSystem.CreateReportFile("T:\\OTHER.TXT");
    for (int i = 0; i < 2000; ++i) other->WriteLine(std::string(79, 'x'));  // past one buffer
  }
  EXPECT_EQ(directory.Contents("result.txt"), "old");
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{"result.txt"});
}

TEST_F(PosixFilesTest, LargeReportIsWrittenWhole) {
  auto writer = fileSystem.CreateReportFile("T:\\RESULT.HTM");
  for (int i = 0; i < 2000; ++i) writer->WriteLine(std::string(79, 'x'));
  writer->Commit();
  EXPECT_EQ(fs::file_size(directory / "RESULT.HTM"), 2000u * 81u);

  // Lines longer than the writer's buffer, between short ones, keep their order.
  std::string expected;
  writer = fileSystem.CreateReportFile("T:\\RESULT.HTM");
  for (const std::size_t length : {10, 70000, 5, 65534, 65535, 3}) {
    const std::string line(length, static_cast<char>('a' + length % 26));
    writer->WriteLine(line);
    expected += line + "\r\n";
  }
  writer->Commit();
  std::ifstream in(directory / "RESULT.HTM", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
}

TEST_F(PosixFilesTest, ReportCannotReplaceADirectoryNorGoWhereNoDirectoryIs) {
  fs::create_directory(directory / "out.txt");
  EXPECT_THROW(fileSystem.CreateReportFile("T:\\OUT.TXT"), PlatformError);
  EXPECT_THROW(fileSystem.CreateReportFile("T:\\NOPE\\R.TXT"), PlatformError);
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(PosixFilesTest, ReadsTextAndRecordFiles) {
  // The file system takes a folder's listing once per run: both files are there from the start.
  directory.AddFile("quorbix.ini", "[SECTORES]\r\n1=0,10,10,0\n");
  directory.AddFile("gen1.dat", std::string("\x01\x02\x03", 3));
  auto text = fileSystem.OpenTextFile("T:\\QUORBIX.INI");
  std::string line;
  ASSERT_TRUE(text->ReadLine(line, 80));
  EXPECT_EQ(line, "[SECTORES]");
  ASSERT_TRUE(text->ReadLine(line, 80));
  EXPECT_EQ(line, "1=0,10,10,0");
  EXPECT_FALSE(text->ReadLine(line, 80));

  auto records = fileSystem.OpenRecordFile("T:\\GEN1.DAT");
  std::uint8_t out[4] = {9, 9, 9, 9};
  EXPECT_EQ(records->ReadAt(1, out), 2u);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), (std::vector<std::uint8_t>{2, 3, 0, 0}));
}

TEST_F(PosixFilesTest, OpeningADirectoryOrAMissingFileFails) {
  fs::create_directory(directory / "pdata1.dat");
  EXPECT_THROW(fileSystem.OpenRecordFile("T:\\PDATA1.DAT"), PlatformError);
  EXPECT_THROW(fileSystem.OpenTextFile("T:\\PDATA1.DAT"), PlatformError);
  EXPECT_THROW(fileSystem.OpenRecordFile("T:\\PDATA2.DAT"), PlatformError);
  EXPECT_FALSE(fs::exists(directory / "PDATA2.DAT"));
}

}  // namespace
}  // namespace quorbix

namespace quorbix {
namespace {

mode_t ModeOf(const fs::path& path) {
  struct stat status;
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// A report path that is a symbolic link updates the file it names and stays a link; the
// temporary file is made beside the target, and a dangling link's target is created.
TEST_F(PosixFilesTest, ReportThroughALinkReplacesItsTargetAndKeepsTheLink) {
  fs::create_directory(directory / "www");
  directory.AddFile("www/page.htm", "old");
  fs::create_symlink("www/page.htm", directory / "result.htm");
  fs::create_symlink("www/new.htm", directory / "other.htm");
  for (const auto& [name, target] :
       {std::pair{"T:\\RESULT.HTM", "www/page.htm"}, std::pair{"T:\\OTHER.HTM", "www/new.htm"}}) {
    auto writer = fileSystem.CreateReportFile(name);
    writer->WriteLine("new");
    writer->Commit();
    EXPECT_EQ(directory.Contents(target), "new\r\n") << name;
  }
  EXPECT_TRUE(fs::is_symlink(directory / "result.htm"));
  EXPECT_TRUE(fs::is_symlink(directory / "other.htm"));
  EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"other.htm", "result.htm", "www"}));
  EXPECT_EQ(directory.Entries("www"), (std::vector<std::string>{"new.htm", "page.htm"}));
}

// The targets of one look at a run's outputs share their folders' statuses: each target through
// a linked folder still ends in the folder linked to, and the link itself is seen as one.
TEST_F(PosixFilesTest, TargetsLookedAtTogetherFollowTheirFolderLinksAlike) {
  fs::create_directory(directory / "www");
  directory.AddFile("www/b.htm", "old");
  fs::create_symlink("www", directory / "site");
  const std::string site = (directory / "site").string();
  FolderStatuses folders;
  for (const auto& [name, exists] :
       {std::pair{"a.htm", false}, std::pair{"b.htm", true}, std::pair{"a.htm", false}}) {
    const ReportTarget target = ResolveReportTarget(site + "/" + name, folders);
    EXPECT_EQ(target.path, (directory / "www").string() + "/" + name);
    EXPECT_EQ(target.status.has_value(), exists) << name;
  }
  ASSERT_NE(folders.OwnStatus(site), nullptr);
  EXPECT_TRUE(S_ISLNK(folders.OwnStatus(site)->st_mode));
  struct stat status;
  ASSERT_TRUE(folders.Status(site, status));
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(folders.OwnStatus((directory / "none").string()), nullptr);
  EXPECT_FALSE(folders.Status((directory / "none").string(), status));
}

// Mode bits decide, not access(): root gets the same answer.
TEST_F(PosixFilesTest, AReadOnlyReportStaysAsItIs) {
  directory.AddFile("result.txt", "old");
  fs::permissions(directory / "result.txt", fs::perms(0444));
  EXPECT_THROW(fileSystem.CreateReportFile("T:\\RESULT.TXT"), PlatformError);
  EXPECT_EQ(directory.Contents("result.txt"), "old");
  EXPECT_EQ(ModeOf(directory / "result.txt"), 0444u);
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{"result.txt"});
}

TEST_F(PosixFilesTest, AReplacedReportKeepsItsPermissions) {
  for (const mode_t mode : {0640u, 0600u, 0664u, 0755u}) {
    directory.AddFile("result.txt", "old");
    fs::permissions(directory / "result.txt", fs::perms(mode));
    auto writer = fileSystem.CreateReportFile("T:\\RESULT.TXT");
    writer->WriteLine("new");
    writer->Commit();
    EXPECT_EQ(ModeOf(directory / "result.txt"), mode);
  }
}

// Two outputs are compared by the file they will be: spellings of one folder, a link to the
// folder and a link to the file give one path, whether the file exists yet or not.
TEST_F(PosixFilesTest, AnOutputsResolvedPathIsTheFileItWillBe) {
  fs::create_directory(directory / "Sub");
  fs::create_directory_symlink("Sub", directory / "dirlink");
  fs::create_symlink("Sub/NEW.TXT", directory / "filelink.txt");
  const std::string expected = fs::canonical(directory / "Sub").string() + "/NEW.TXT";
  for (const char* path : {"T:\\SUB\\NEW.TXT", "T:\\.\\sub\\..\\SUB\\NEW.TXT",
                           "T:\\DIRLINK\\NEW.TXT", "T:\\FILELINK.TXT"}) {
    EXPECT_EQ(fileSystem.ResolvedOutputPath(path), expected) << path;
  }
  EXPECT_NE(fileSystem.ResolvedOutputPath("T:\\SUB\\OTHER.TXT"), expected);
}

}  // namespace
}  // namespace quorbix

// Opening inputs on a POSIX host: what took a file's place since the existence check, and
// files too large to be game files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/limits.h"
#include "host/posix_file_system.h"
#include "testing/posix_test_directory.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;

class PosixInputFilesTest : public ::testing::Test {
 protected:
  TestDirectory directory;
  Cp850Conversion conversion{"UTF-8"};
  PosixFileSystem fileSystem{conversion};
};

// A FIFO must not make the open wait for a writer; it, a directory and a device are absent.
TEST_F(PosixInputFilesTest, WhatIsNoOrdinaryFileIsAbsentAndNeverWaitedFor) {
  ASSERT_EQ(mkfifo((directory / "quorbix.ini").c_str(), 0644), 0);
  fs::create_directory(directory / "pdata1.dat");
  fs::create_symlink("/dev/zero", directory / "xyplan.dat");
  for (const char* path : {"T:\\QUORBIX.INI", "T:\\PDATA1.DAT", "T:\\XYPLAN.DAT", "T:\\GEN1.DAT"}) {
    EXPECT_THROW(fileSystem.OpenTextFile(path), NoOrdinaryFile) << path;
    EXPECT_THROW(fileSystem.OpenRecordFile(path), NoOrdinaryFile) << path;
  }
}

// Once a missing name has made the folder be listed, the listing's types answer for ordinary
// files; everything else is asked of the host as before, links followed.
TEST_F(PosixInputFilesTest, AListedFolderTellsOrdinaryFilesFromTheRest) {
  directory.AddFile("pdata1.dat", "1");
  fs::create_directory(directory / "pdata2.dat");
  ASSERT_EQ(mkfifo((directory / "pdata3.dat").c_str(), 0644), 0);
  fs::create_symlink("pdata1.dat", directory / "pdata4.dat");
  fs::create_symlink("pdata2.dat", directory / "pdata5.dat");
  fs::create_symlink("missing", directory / "pdata6.dat");
  ASSERT_FALSE(fileSystem.FindOrdinaryFile("T:\\PLAYER1.RST"));
  const struct {
    const char* path;
    bool ordinary;
  } cases[] = {{"T:\\PDATA1.DAT", true}, {"T:\\PDATA2.DAT", false}, {"T:\\PDATA3.DAT", false},
               {"T:\\PDATA4.DAT", true}, {"T:\\PDATA5.DAT", false}, {"T:\\PDATA6.DAT", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(fileSystem.FindOrdinaryFile(c.path).has_value(), c.ordinary) << c.path;
  }
  // The opening tells what the file is: the file found, as it is when it is read.
  struct stat status;
  ASSERT_EQ(stat((directory / "pdata1.dat").c_str(), &status), 0);
  fileSystem.OpenRecordFile("T:\\PDATA1.DAT");
  EXPECT_EQ(fileSystem.IdentityOf("T:\\PDATA1.DAT"),
            (FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                          static_cast<std::uint64_t>(status.st_ino)}));
}

// A folder's names, upper-cased in CP850, alike whether the run has listed the folder for its
// lookups (they are then taken from that listing) or not.
TEST_F(PosixInputFilesTest, AFoldersNamesAreTheSameListedOrNot) {
  fs::create_directory(directory / "www");
  for (const char* name : {"result-0041.html", "www/Result-0040.HTML", "www/caf\xc3\xa9.htm"}) {
    directory.AddFile(name, "");
  }
  const auto namesIn = [&](const char* folder) {
    std::vector<std::string> names = fileSystem.NamesIn(folder);
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> expected{"CAF\x82.HTM", "RESULT-0040.HTML"};
  EXPECT_EQ(namesIn("T:\\WWW"), expected);
  ASSERT_FALSE(fileSystem.FindOrdinaryFile("T:\\WWW\\NONE.HTM"));  // lists the folder
  EXPECT_EQ(namesIn("T:\\WWW"), expected);
  EXPECT_EQ(namesIn("T:\\NONE"), std::vector<std::string>{});
}

// The reader's descriptor is blocking again: a file read to its end reads whole.
TEST_F(PosixInputFilesTest, AnOrdinaryFileReadsAsBefore) {
  directory.AddFile("quorbix.ini", "[SECTORES]\r\n");
  std::string line;
  ASSERT_TRUE(fileSystem.OpenTextFile("T:\\QUORBIX.INI")->ReadLine(line, 80));
  EXPECT_EQ(line, "[SECTORES]");
}

TEST_F(PosixInputFilesTest, AFileOverSixteenMebibytesIsRefusedBeforeItIsRead) {
  for (const auto size : {kMaxInputFileSize, kMaxInputFileSize + 1, std::uint64_t{15} << 40}) {
    directory.AddFile("pdata1.dat", "");
    // Sparse: no disk space is used.
    ASSERT_EQ(truncate((directory / "pdata1.dat").c_str(), static_cast<off_t>(size)), 0);
    if (size == kMaxInputFileSize) {
      EXPECT_NO_THROW(fileSystem.OpenRecordFile("T:\\PDATA1.DAT"));
      continue;
    }
    try {
      fileSystem.OpenRecordFile("T:\\PDATA1.DAT");
      ADD_FAILURE() << size << " bytes accepted";
    } catch (const LimitExceeded& limit) {
      EXPECT_EQ(std::string(limit.what()), "el archivo T:\\PDATA1.DAT es demasiado grande: " +
                                               std::to_string(size) + " bytes (m\xA0ximo 16 MiB)");
    }
    EXPECT_THROW(fileSystem.OpenTextFile("T:\\PDATA1.DAT"), LimitExceeded);
  }
}

}  // namespace
}  // namespace quorbix

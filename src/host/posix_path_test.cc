/*
 * Tests how DOS paths lead to entries of a case-sensitive host folder, reached as drive T. A
 * fixture fills that folder for each test with names that differ only in case, folders, and links
 * that work, dangle or loop. Most tests ask PosixFileSystem and so cover lookup and file type
 * together, while one reads the mapped path straight from a DosPathMapper. A missing entry has to
 * give an empty or false answer, and a lookup the host refuses has to throw PlatformError.
 */
#include "host/posix_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "host/posix_file_system.h"
#include "testing/posix_test_directory.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;

class PosixPathTest : public ::testing::Test {
 protected:
  PosixPathTest() {
    directory.AddFile("Quorbix.ini", "ini");
    directory.AddFile("xyplan.dat", "map");
    directory.AddFile("MAP.DAT", "upper");
    directory.AddFile("map.dat", "lower");
    directory.AddFile("Map.dat", "mixed");
    directory.AddFile("*.dat", "star");
    directory.AddFile("mapa_\xc3\xb1.dat", "enye");
    fs::create_directory(directory / "Sub");
    directory.AddFile("Sub/f.txt", "f");
    fs::create_directory(directory / "pdata1.dat");
    fs::create_symlink("xyplan.dat", directory / "link.dat");
    fs::create_symlink("Sub", directory / "dirlink");
    fs::create_symlink("nowhere", directory / "dangling.dat");
    // A link to itself: lstat finds the entry, and only following it fails, with ELOOP.
    fs::create_symlink("loop.dat", directory / "loop.dat");
  }

  // Each ordinary file of the fixture holds different text, so the line read tells which of them
  // was opened.
  std::string Read(std::string_view path) {
    std::string line;
    fileSystem.OpenTextFile(path)->ReadLine(line, 80);
    return line;
  }

  // Members are built in this order, and fileSystem is given conversion, so it has to stay below
  // it.
  LocaleForTest locale{"C.UTF-8"};
  TestDirectory directory;
  Cp850Conversion conversion{"UTF-8"};
  PosixFileSystem fileSystem{conversion};
};

TEST_F(PosixPathTest, FindsOrdinaryFilesInAnyLetterCase) {
  // The expected name is the last component with only a to z upper-cased, so the CP850 byte 0xA4
  // stays as it is.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"T:\\QUORBIX.INI", "QUORBIX.INI"},
      {"t:\\quorbix.ini", "QUORBIX.INI"},
      {"T:QUORBIX.INI", "QUORBIX.INI"},
      {"T:/xyplan.dat", "XYPLAN.DAT"},
      {"T:\\\\.\\SUB\\..\\XYPLAN.DAT", "XYPLAN.DAT"},
      {"T:\\SUB\\F.TXT", "F.TXT"},
      {"T:\\MAPA_\xa4.DAT", "MAPA_\xa4.DAT"},  // n with tilde: CP850 0xA4, UTF-8 on the host
      {"T:\\LINK.DAT", "LINK.DAT"},            // a symbolic link to a file
      {"T:\\DIRLINK\\F.TXT", "F.TXT"},         // through a symbolic link to a directory
      {"T:\\*.DAT", "*.DAT"},                  // "*" names only the file called so
      {"T:\\?.DAT", std::nullopt},
      {"T:\\DANGLING.DAT", std::nullopt},
      {"T:\\PDATA1.DAT", std::nullopt},  // a directory named like a file
      {"T:\\SUB", std::nullopt},
      {"T:\\XYPLAN.DAT\\X", std::nullopt},  // a file used as a directory
      {"T:\\NOPE\\XYPLAN.DAT", std::nullopt},
      {"T:\\", std::nullopt},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(fileSystem.FindOrdinaryFile(path), expected) << path;
  }
}

TEST_F(PosixPathTest, ExactSpellingWinsOverFirstInByteOrder) {
  EXPECT_EQ(Read("T:\\map.dat"), "lower");
  EXPECT_EQ(Read("T:\\Map.dat"), "mixed");
  // Up to here each name is spelled as on the host; the next one matches no entry exactly, so the
  // choice falls to byte order.
  EXPECT_EQ(Read("T:\\MAP.DAT"), "upper");
  EXPECT_EQ(Read("T:\\mAP.dAT"), "upper");  // "MAP.DAT" sorts before "Map.dat" and "map.dat"
}

TEST_F(PosixPathTest, DirectoryExists) {
  EXPECT_TRUE(fileSystem.DirectoryExists("T:\\"));
  EXPECT_TRUE(fileSystem.DirectoryExists("T:"));
  EXPECT_TRUE(fileSystem.DirectoryExists("T:\\SUB\\"));
  EXPECT_TRUE(fileSystem.DirectoryExists("T:\\DIRLINK"));
  EXPECT_TRUE(fileSystem.DirectoryExists("T:\\PDATA1.DAT"));
  EXPECT_FALSE(fileSystem.DirectoryExists("T:\\XYPLAN.DAT"));
  EXPECT_FALSE(fileSystem.DirectoryExists("T:\\NOPE\\"));
  EXPECT_FALSE(fileSystem.DirectoryExists("T:\\XYPLAN.DAT\\SUB"));
}

TEST_F(PosixPathTest, UnmatchedComponentsAreUsedAsWritten) {
  DosPathMapper mapper(conversion);
  // "sub" matches the entry "Sub"; "NEW" matches nothing, so "RESULT.TXT" is appended without a
  // lookup.
  const HostPath mapped = mapper.Map("T:\\sub\\NEW\\RESULT.TXT");
  EXPECT_EQ(mapped.path, (directory / "Sub/NEW/RESULT.TXT").string());
  EXPECT_EQ(mapped.entryName, "RESULT.TXT");
}

TEST_F(PosixPathTest, PathsWithoutDriveStartAtRootOrCurrentDirectory) {
  std::string absolute = (directory / "Sub" / "F.TXT").string();
  std::replace(absolute.begin(), absolute.end(), '/', '\\');
  EXPECT_EQ(fileSystem.FindOrdinaryFile(absolute), "F.TXT");

  const fs::path previous = fs::current_path();
  // A mapper keeps its answers for relative paths, so the working directory is changed before the
  // first one is asked for.
  fs::current_path(directory.root());
  EXPECT_EQ(fileSystem.FindOrdinaryFile("QUORBIX.INI"), "QUORBIX.INI");
  EXPECT_EQ(fileSystem.FindOrdinaryFile("SUB\\F.TXT"), "F.TXT");
  // An empty path has no components and maps to ".".
  EXPECT_TRUE(fileSystem.DirectoryExists(""));
  fs::current_path(previous);
}

TEST_F(PosixPathTest, RejectsWhatTheHostCannotLookUp) {
  EXPECT_THROW(fileSystem.FindOrdinaryFile("T:\\LOOP.DAT"), PlatformError);
  // 300 characters exceed NAME_MAX, so lstat fails with ENAMETOOLONG, which does not count as a
  // missing file.
  EXPECT_THROW(fileSystem.FindOrdinaryFile("T:\\" + std::string(300, 'A')), PlatformError);
  EXPECT_THROW(fileSystem.DirectoryExists("T:\\SUB\\" + std::string(300, 'A')), PlatformError);

  unsetenv("QUORBIX_DRIVE_Q");
  EXPECT_THROW(fileSystem.FindOrdinaryFile("Q:\\QUORBIX.INI"), PlatformError);
  // A drive variable that is set but empty counts as undefined.
  setenv("QUORBIX_DRIVE_Q", "", 1);
  EXPECT_THROW(fileSystem.DirectoryExists("q:"), PlatformError);
  unsetenv("QUORBIX_DRIVE_Q");
}

TEST_F(PosixPathTest, RejectsAnUnreadableDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  // Without search permission on the folder, lstat of a name in it fails with EACCES rather than
  // ENOENT.
  fs::permissions(directory / "Sub", fs::perms::none);
  EXPECT_THROW(fileSystem.FindOrdinaryFile("T:\\SUB\\F.TXT"), PlatformError);
  // Sub's contents can be reached and removed again only once its permissions are back.
  fs::permissions(directory / "Sub", fs::perms::owner_all);
}

}  // namespace
}  // namespace quorbix

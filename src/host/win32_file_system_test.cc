// The Windows file system: native paths, the ordinary-file rule, found names, files.
#include "host/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "host/win32_text.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;

// Runs Win32FileSystem against real files in a directory of its own under the system's temporary
// folder. A test lays out files with AddFile under wide names, calls the file system with CP850
// paths built by Dos, then checks the outcome with Contents and Entries, which read through the
// standard library and not through the code under test. GoogleTest builds the fixture anew for
// each test, so the constructor and destructor give every test an empty directory and no state
// passes between tests. Names are often asked for in another case than they were created in, so
// the tests need a temporary folder that ignores case.
class Win32FileSystemTest : public ::testing::Test {
 protected:
  Win32FileSystemTest() {
    std::random_device seed;
    // The random number keeps runs going on at the same time out of each other's directory.
    root_ = fs::temp_directory_path() / ("quorbix-fs-" + std::to_string(seed()));
    fs::create_directories(root_);
  }
  ~Win32FileSystemTest() override {
    std::error_code ignored;
    // Attributes are cleared before the removal, because Windows by default refuses to delete a
    // read-only file and one test leaves such a file behind.
    for (const auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // With an error code a failed removal is not thrown out of the destructor, which would end the
    // process; a directory left behind fails no test.
    fs::remove_all(root_, ignored);
  }

  // The DOS path of `relative` inside the test's directory, in CP850.
  std::string Dos(std::string_view relative) const {
    // Only the root is converted. `relative` is appended byte for byte, so a test can pass CP850
    // bytes, "/" or wildcards. The temporary folder's own path must be expressible in CP850.
    return WideToCp850(root_.wstring()) + "\\" + std::string(relative);
  }

  void AddFile(const std::wstring& relative, const std::string& bytes, DWORD attributes = 0) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are written and no
    // handle is open when the attributes are set or the file system opens the file. Binary mode
    // keeps a lone "\n" as it is.
    std::ofstream(path, std::ios::binary) << bytes;
    if (attributes != 0) SetFileAttributesW(path.c_str(), attributes);
  }
  // A missing file reads as an empty string, so comparing with a non-empty text also proves that
  // the file exists.
  std::string Contents(const std::wstring& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Lists the top level only, hidden entries included. The iterator promises no order, hence the
  // sort; it goes by character code, so "QUORBIX.INI" comes before "dir.ini".
  std::vector<std::wstring> Entries() const {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(root_))
      names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  Win32FileSystem fileSystem_;
};

TEST_F(Win32FileSystemTest, OrdinaryFilesAreFoundUnderTheirOwnNameUpperCased) {
  AddFile(L"juego\\xyplan.dat", "map");
  AddFile(L"juego\\a\u00f1o.txt", "");  // año: ñ is CP850 0xA4
  AddFile(L"juego\\oculto.dat", "", FILE_ATTRIBUTE_HIDDEN);
  AddFile(L"juego\\sistema.dat", "", FILE_ATTRIBUTE_SYSTEM);
  fs::create_directories(root_ / L"juego" / L"dir.dat");
  struct Case {
    std::string path;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {"JUEGO\\XYPLAN.DAT", "XYPLAN.DAT"},
      {"juego/xyplan.dat", "XYPLAN.DAT"},
      {"JUEGO\\A\xa4O.TXT", "A\xa4O.TXT"},
      {"JUEGO\\XY*.DAT", "XYPLAN.DAT"},  // the found name differs from the one asked for
      {"JUEGO\\?Y????.DAT", "XYPLAN.DAT"},
      {"JUEGO\\OCULTO.DAT", std::nullopt},
      {"JUEGO\\SISTEMA.DAT", std::nullopt},
      {"JUEGO\\DIR.DAT", std::nullopt},
      {"JUEGO\\NADA.DAT", std::nullopt},
      {"NADA\\XYPLAN.DAT", std::nullopt},
      {"JUEGO\\XYPLAN.DAT\\X", std::nullopt},
      {"JUEGO\\", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fileSystem_.FindOrdinaryFile(Dos(c.path)), c.found) << c.path;
  // What the search passes over for its marks, and only that, is there as a hidden file.
  for (const auto& [path, hidden] : {std::pair{"JUEGO\\OCULTO.DAT", true},
                                     {"JUEGO\\SISTEMA.DAT", true},
                                     {"JUEGO\\XYPLAN.DAT", false},
                                     {"JUEGO\\DIR.DAT", false},
                                     {"JUEGO\\NADA.DAT", false}}) {
    EXPECT_EQ(fileSystem_.HiddenFileExists(Dos(path)), hidden) << path;
  }
}

TEST_F(Win32FileSystemTest, AWildcardPassesOverWhatIsNotAnOrdinaryFile) {
  // Where a folder is listed by name, as on NTFS, the search meets the hidden file and the
  // directory before a3.dat, so it has to go on past both.
  AddFile(L"a1.dat", "", FILE_ATTRIBUTE_HIDDEN);
  fs::create_directories(root_ / L"a2.dat");
  AddFile(L"a3.dat", "");
  EXPECT_EQ(fileSystem_.FindOrdinaryFile(Dos("A?.DAT")), "A3.DAT");
  // Now all three matches are passed over, and the search must end with nothing.
  SetFileAttributesW((root_ / L"a3.dat").c_str(), FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(fileSystem_.FindOrdinaryFile(Dos("A?.DAT")), std::nullopt);
}

TEST_F(Win32FileSystemTest, Directories) {
  AddFile(L"juego\\result.txt", "");
  fs::create_directories(root_ / L"oculto");
  SetFileAttributesW((root_ / L"oculto").c_str(), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(fileSystem_.DirectoryExists(Dos("JUEGO")));
  EXPECT_TRUE(fileSystem_.DirectoryExists(Dos("JUEGO\\")));
  EXPECT_TRUE(fileSystem_.DirectoryExists(Dos("OCULTO\\")));
  EXPECT_TRUE(fileSystem_.DirectoryExists(""));  // the current directory
  EXPECT_FALSE(fileSystem_.DirectoryExists(Dos("JUEGO\\RESULT.TXT")));
  EXPECT_FALSE(fileSystem_.DirectoryExists(Dos("NADA\\")));
  EXPECT_FALSE(fileSystem_.DirectoryExists(Dos("NADA\\OTRO\\")));
}

TEST_F(Win32FileSystemTest, InvalidNamesAndDrivesAreRejected) {
  // Characters no Windows name holds (Wine lets "|" and "<" pass, so they are not tried here).
  fs::create_directories(root_ / L"juego");
  EXPECT_THROW(fileSystem_.FindOrdinaryFile(Dos("\"JUEGO\"\\QUORBIX.INI")), PlatformError);
  // A "?" is a wildcard only in the last name; in a folder's name it is an invalid character.
  EXPECT_THROW(fileSystem_.FindOrdinaryFile(Dos("JUEG?\\QUORBIX.INI")), PlatformError);
  EXPECT_THROW(fileSystem_.DirectoryExists(Dos("\"JUEGO\"\\")), PlatformError);
  wchar_t unused = 0;
  // Tries Y down to D and stops at the first letter without a drive. If all are in use, the
  // assertion below fails the test.
  for (wchar_t drive = L'Y'; drive > L'C' && unused == 0; --drive) {
    const wchar_t root[] = {drive, L':', L'\\', L'\0'};
    if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) unused = drive;
  }
  ASSERT_NE(unused, 0);
  const std::string onUnusedDrive =
      std::string(1, static_cast<char>(unused)) + ":\\JUEGO\\XYPLAN.DAT";
  EXPECT_THROW(fileSystem_.FindOrdinaryFile(onUnusedDrive), PlatformError);
  // The first nine characters are the drive and folder, such as "Y:\JUEGO\". A missing drive
  // throws, whereas a missing folder on an existing drive is simply reported as absent.
  EXPECT_THROW(fileSystem_.DirectoryExists(onUnusedDrive.substr(0, 9)), PlatformError);
}

TEST_F(Win32FileSystemTest, TextAndRecordFiles) {
  // Covers both line endings, an empty line, and a last line ended by the 0x1A byte, after which
  // nothing is read.
  AddFile(L"quorbix.ini", "[SECTORES]\r\n1,2\n\r\nlast\x1aignored");
  auto text = fileSystem_.OpenTextFile(Dos("QUORBIX.INI"));
  std::string line;
  std::vector<std::string> lines;
  while (text->ReadLine(line, 80)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"[SECTORES]", "1,2", "", "last"}));

  AddFile(L"xyplan.dat", "\x01\x02\x03\x04\x05");
  auto records = fileSystem_.OpenRecordFile(Dos("XYPLAN.DAT"));
  std::uint8_t record[4];
  // Offset 3 of a five-byte file leaves two bytes, 4 and 5. The array starts uninitialised, so the
  // zeros after them must come from ReadAt.
  EXPECT_EQ(records->ReadAt(3, record), 2u);
  EXPECT_EQ(std::vector<std::uint8_t>(record, record + 4), (std::vector<std::uint8_t>{4, 5, 0, 0}));
  EXPECT_EQ(records->ReadAt(100, record), 0u);
  // A read past the end returns 0 and does not stop a later read at an earlier offset.
  EXPECT_EQ(records->ReadAt(0, record), 4u);
  EXPECT_EQ(record[0], 1);

  EXPECT_THROW(fileSystem_.OpenTextFile(Dos("NADA.INI")), PlatformError);
  fs::create_directories(root_ / L"dir");
  EXPECT_THROW(fileSystem_.OpenRecordFile(Dos("DIR")), PlatformError);
}

TEST_F(Win32FileSystemTest, ReportReplacesTheOldFileOnlyOnCommit) {
  AddFile(L"result.txt", "old");
  {
    auto abandoned = fileSystem_.CreateReportFile(Dos("RESULT.TXT"));
    // 2000 lines of 79 characters plus CR LF make 162,000 bytes; the writer then goes out of scope
    // without Commit.
    for (int i = 0; i < 2000; ++i) abandoned->WriteLine(std::string(79, 'x'));  // past one buffer
  }
  EXPECT_EQ(Contents(L"result.txt"), "old");
  EXPECT_EQ(Entries(), std::vector<std::wstring>{L"result.txt"});

  auto writer = fileSystem_.CreateReportFile(Dos("RESULT.TXT"));
  writer->WriteLine("Sector 1");
  writer->WriteLine("\xa4");
  EXPECT_EQ(Contents(L"result.txt"), "old");
  writer->Commit();
  // The writer is destroyed before the directory is listed, so a temporary file it failed to
  // remove would show up.
  writer.reset();
  EXPECT_EQ(Contents(L"result.txt"), "Sector 1\r\n\xa4\r\n");
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(Win32FileSystemTest, ReportCannotReplaceADirectoryNorGoWhereNoDirectoryIs) {
  fs::create_directories(root_ / L"result.htm");
  // Each refusal comes when the writer is created, before a caller has written any line.
  EXPECT_THROW(fileSystem_.CreateReportFile(Dos("RESULT.HTM")), PlatformError);
  EXPECT_THROW(fileSystem_.CreateReportFile(Dos("NADA\\RESULT.TXT")), PlatformError);
  AddFile(L"fijo.txt", "old", FILE_ATTRIBUTE_READONLY);
  EXPECT_THROW(fileSystem_.CreateReportFile(Dos("FIJO.TXT")), PlatformError);
  EXPECT_EQ(Contents(L"fijo.txt"), "old");
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"fijo.txt", L"result.htm"}));
}

// A new file replaces nothing: a name taken before it is made, or while it is written, stays
// as it is, and no temporary file is left.
TEST_F(Win32FileSystemTest, NewFileOnlyWhereNothingBearsTheName) {
  auto writer = fileSystem_.CreateNewFile(Dos("QUORBIX.INI"));
  writer->WriteLine("mine");
  writer->Commit();
  writer.reset();
  EXPECT_EQ(Contents(L"QUORBIX.INI"), "mine\r\n");
  EXPECT_THROW(fileSystem_.CreateNewFile(Dos("quorbix.ini")), NameTaken);
  fs::create_directories(root_ / L"dir.ini");
  EXPECT_THROW(fileSystem_.CreateNewFile(Dos("DIR.INI")), NameTaken);

  // The name is still free here, so creation succeeds; the file added before Commit must make
  // Commit itself throw.
  writer = fileSystem_.CreateNewFile(Dos("OTRO.INI"));
  writer->WriteLine("mine");
  AddFile(L"otro.ini", "theirs");
  EXPECT_THROW(writer->Commit(), NameTaken);
  writer.reset();
  EXPECT_EQ(Contents(L"otro.ini"), "theirs");
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"QUORBIX.INI", L"dir.ini", L"otro.ini"}));
}

// Device names and alternate data streams are never ordinary files: absent as inputs,
// refused as reports; a drive letter's colon is no stream.
TEST_F(Win32FileSystemTest, DevicesAndStreamsAreNoOrdinaryFiles) {
  AddFile(L"juego\\xyplan.dat", "map");
  // COM and LPT with a superscript 1 (CP850 0xFB) or 3 (0xFC) are devices too.
  for (const char* name :
       {"NUL", "nul.dat", "CON", "AUX.TXT", "PRN", "COM1", "LPT9.HTM", "COM\xFB", "lpt\xFC.txt",
        "CONIN$", "conout$.txt", "XYPLAN.DAT:INF.TXT", "Z:INF.TXT"}) {
    // The folder exists, so only the last name can be the cause of a refusal. After a folder, the
    // colon in "Z:INF.TXT" marks a stream, not a drive.
    const std::string path = Dos("JUEGO\\") + name;
    EXPECT_EQ(fileSystem_.FindOrdinaryFile(path), std::nullopt) << name;
    EXPECT_THROW(fileSystem_.OpenRecordFile(path), NoOrdinaryFile) << name;
    EXPECT_THROW(fileSystem_.CreateReportFile(path), PlatformError) << name;
  }
  EXPECT_EQ(fileSystem_.FindOrdinaryFile(Dos("JUEGO\\XYPLAN.DAT")), "XYPLAN.DAT");
  EXPECT_EQ(fileSystem_.FindOrdinaryFile(Dos("JUEGO\\COM10")), std::nullopt);
  // The refused report to "XYPLAN.DAT:INF.TXT" must leave the file before the colon as it was.
  EXPECT_EQ(Contents(L"juego\\xyplan.dat"), "map");
}

// "\\?\" and "\\.\" only hand the path after them to Windows: its drive letter's ":" is no
// stream's, and its names are checked as any other.
TEST_F(Win32FileSystemTest, LocalDevicePrefixesAreReadAsPrefixes) {
  AddFile(L"juego\\xyplan.dat", "map");
  for (const std::string prefix : {"\\\\?\\", "\\\\.\\"}) {
    EXPECT_EQ(fileSystem_.FindOrdinaryFile(prefix + Dos("JUEGO\\XYPLAN.DAT")), "XYPLAN.DAT");
    EXPECT_TRUE(fileSystem_.DirectoryExists(prefix + Dos("JUEGO")));
    EXPECT_NE(fileSystem_.OpenRecordFile(prefix + Dos("JUEGO\\XYPLAN.DAT")), nullptr);
    // The drive's colon was accepted above; the second one, after the file name, still marks a
    // stream.
    EXPECT_EQ(fileSystem_.FindOrdinaryFile(prefix + Dos("JUEGO\\XYPLAN.DAT:INF")), std::nullopt);
    EXPECT_THROW(fileSystem_.CreateReportFile(prefix + Dos("JUEGO\\CON")), PlatformError);
  }
  // Here the device name follows the prefix directly, with no drive or folder between.
  EXPECT_THROW(fileSystem_.CreateReportFile("\\\\.\\COM1"), PlatformError);
}

}  // namespace
}  // namespace quorbix

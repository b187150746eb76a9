#include "host/win32_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cwctype>
#include <optional>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "host/lock_wait.h"
#include "host/win32_error.h"
#include "host/win32_new_file.h"
#include "host/win32_output_transaction.h"
#include "host/win32_report_writer.h"
#include "host/win32_text.h"
#include "platform/buffered_readers.h"

namespace quorbix {

namespace {

// An empty path names the current directory, as DOS has it.
std::wstring WidePath(std::string_view path) { return path.empty() ? L"." : Cp850ToWide(path); }

// Whether a component before the last names an existing file that is no directory (so that
// nothing can be found below it, as DOS has it: "path not found").
bool PassesThroughAFile(const std::wstring& path) {
  for (std::size_t end = path.find_first_of(L"\\/"); end != std::wstring::npos;
       end = path.find_first_of(L"\\/", end + 1)) {
    if (end == 0 || path[end - 1] == L':' || path[end - 1] == L'\\' || path[end - 1] == L'/')
      continue;
    const DWORD attributes = GetFileAttributesW(path.substr(0, end).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return true;
  }
  return false;
}

// While testing existence, only "not found" and "path not found" mean that nothing is there;
// an invalid name or drive, or any other failure, rejects the path. A file used as a directory
// is "path not found", whichever error Windows gives for it.
void RejectUnlessMissing(const std::wstring& path) {
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
  if ((error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY) && PassesThroughAFile(path)) return;
  ThrowError(std::string(Text850("no se puede consultar")), path, error);
}

// The path after a "\\?\" or "\\.\" prefix (either separator), which hands it to Windows as it
// is: what follows is a path as any other, a drive letter first.
template <typename Char>
std::basic_string_view<Char> WithoutLocalPrefix(std::basic_string_view<Char> path) {
  const auto separator = [](Char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 4 && separator(path[0]) && separator(path[1]) &&
      (path[2] == '?' || path[2] == '.') && separator(path[3]))
    return path.substr(4);
  return path;
}

// A path on a drive that does not exist is rejected outright, whatever error Windows would
// give for it.
void RejectUnknownDrive(const std::wstring& typed) {
  const std::wstring_view path = WithoutLocalPrefix(std::wstring_view(typed));
  if (path.size() < 2 || path[1] != L':' || !std::iswalpha(path[0])) return;
  const wchar_t root[] = {path[0], L':', L'\\', L'\0'};
  if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR)
    ThrowError(std::string(Text850("no existe la unidad de")), typed, ERROR_INVALID_DRIVE);
}

// Whether a name without its extension is one Windows keeps for a device, in any folder: NUL,
// CON, AUX, PRN, COM1 to COM9 and LPT1 to LPT9 (the digit also a superscript 1, 2 or 3, CP850
// 0xFB, 0xFD, 0xFC), CONIN$ and CONOUT$ (the console's own input and screen).
bool IsDeviceName(std::string_view upperCased) {
  for (const std::string_view device : {"NUL", "CON", "AUX", "PRN", "CONIN$", "CONOUT$"}) {
    if (upperCased == device) return true;
  }
  if (upperCased.size() != 4 || !(upperCased.starts_with("COM") || upperCased.starts_with("LPT")))
    return false;
  const char digit = upperCased[3];
  return (digit >= '1' && digit <= '9') || digit == '\xFB' || digit == '\xFD' || digit == '\xFC';
}

// A name that can never be an ordinary file: one with ":" anywhere but after a drive letter
// (an NTFS alternate data stream), or a device name with or without an extension.
bool NamesNoOrdinaryFile(std::string_view typed) {
  const std::string_view path = WithoutLocalPrefix(typed);
  const std::size_t colon = path.find(':', 2);
  if (colon != std::string_view::npos) return true;
  if (path.size() >= 2 && path[1] == ':' && !std::isalpha(static_cast<unsigned char>(path[0])))
    return true;
  if (!path.empty() && path[0] == ':') return true;
  const std::string name = UpperCase(FileNamePart(path));
  return IsDeviceName(TrimTrailingSpaces(name.substr(0, name.find('.'))));
}

bool IsOrdinaryFile(DWORD attributes) {
  return (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

bool IsHiddenFile(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

// The first entry FindFirstFileW finds for the path whose attributes pass `wanted`.
std::optional<WIN32_FIND_DATAW> FindEntry(std::string_view path, bool (*wanted)(DWORD)) {
  const std::wstring wide = WidePath(path);
  RejectUnknownDrive(wide);
  if (NamesNoOrdinaryFile(path)) return std::nullopt;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(wide.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    RejectUnlessMissing(wide);
    return std::nullopt;
  }
  bool found = wanted(entry.dwFileAttributes);
  while (!found && FindNextFileW(search, &entry)) found = wanted(entry.dwFileAttributes);
  FindClose(search);
  if (!found) return std::nullopt;
  return entry;
}

// As DOS's search for normal files, directories and hidden or system files are passed over.
std::optional<WIN32_FIND_DATAW> FindOrdinaryEntry(std::string_view path) {
  return FindEntry(path, IsOrdinaryFile);
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { CloseHandle(handle_); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Opens an ordinary file for reading only; a directory does not open, and what is no disk file
// (a device, a pipe) counts as absent.
std::unique_ptr<FileHandle> OpenForReading(const std::wstring& path, std::string_view dosPath,
                                           std::uint64_t sizeLimit = kMaxInputFileSize) {
  if (NamesNoOrdinaryFile(dosPath))
    throw NoOrdinaryFile(std::string(Text850("no es un archivo normal")));
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    ThrowLastError(std::string(Text850("no se puede leer")), path);
  auto file = std::make_unique<FileHandle>(handle);
  if (GetFileType(handle) != FILE_TYPE_DISK)
    throw NoOrdinaryFile(std::string(Text850("no es un archivo normal")));
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size)) ThrowLastError(std::string(Text850("no se puede leer")), path);
  if (static_cast<std::uint64_t>(size.QuadPart) > sizeLimit) {
    throw LimitExceeded(FormatText(
        Text850("el archivo {1} es demasiado grande: {2} bytes (máximo {3} MiB)"),
        {PathText(dosPath), NumberText(size.QuadPart), NumberText(sizeLimit / (1024 * 1024))}));
  }
  return file;
}

DWORD ChunkSize(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
}

class HandleByteSource : public ByteSource {
 public:
  HandleByteSource(std::unique_ptr<FileHandle> file, std::wstring path)
      : file_(std::move(file)), path_(std::move(path)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    DWORD read = 0;
    if (!ReadFile(file_->get(), buffer, ChunkSize(size), &read, nullptr))
      ThrowLastError(std::string(Text850("no se puede leer")), path_);
    return read;
  }

 private:
  std::unique_ptr<FileHandle> file_;
  std::wstring path_;
};

class HandlePositionalSource : public PositionalSource {
 public:
  HandlePositionalSource(std::unique_ptr<FileHandle> file, std::wstring path)
      : file_(std::move(file)), path_(std::move(path)) {}
  // ReadFile at a position given in OVERLAPPED, on a synchronous handle; reads until the end.
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const std::uint64_t position = offset + done;
      OVERLAPPED at = {};
      at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      DWORD read = 0;
      if (!ReadFile(file_->get(), buffer + done, ChunkSize(size - done), &read, &at)) {
        if (GetLastError() == ERROR_HANDLE_EOF) break;
        ThrowLastError(std::string(Text850("no se puede leer")), path_);
      }
      if (read == 0) break;
      done += read;
    }
    return done;
  }

 private:
  std::unique_ptr<FileHandle> file_;
  std::wstring path_;
};

}  // namespace

std::optional<std::string> Win32FileSystem::FindOrdinaryFile(std::string_view path) {
  const std::optional<WIN32_FIND_DATAW> entry = FindOrdinaryEntry(path);
  if (!entry) return std::nullopt;
  return UpperCase(WideToCp850(entry->cFileName));
}

std::optional<std::int64_t> Win32FileSystem::ModificationTime(std::string_view path) {
  const std::optional<WIN32_FIND_DATAW> entry = FindOrdinaryEntry(path);
  if (!entry) return std::nullopt;
  // A FILETIME counts 100-nanosecond steps from 1601-01-01 UTC.
  constexpr std::int64_t kStepsFrom1601To1970 = 116'444'736'000'000'000;
  const FILETIME& written = entry->ftLastWriteTime;
  const auto steps = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
  return (steps - kStepsFrom1601To1970) * 100;
}

bool Win32FileSystem::HiddenFileExists(std::string_view path) {
  return FindEntry(path, IsHiddenFile).has_value();
}

bool Win32FileSystem::DirectoryExists(std::string_view path) {
  const std::wstring wide = WidePath(path);
  RejectUnknownDrive(wide);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    RejectUnlessMissing(wide);
    return false;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<FileIdentity> Win32FileSystem::IdentityOf(std::string_view path) {
  const std::wstring wide = WidePath(path);
  RejectUnknownDrive(wide);
  // Opening a device to ask is already using it (a serial port, a printer): no file is there.
  if (NamesNoOrdinaryFile(path)) return std::nullopt;
  // No access rights are asked for: only the file's information is read.
  const HANDLE handle =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    RejectUnlessMissing(wide);
    return std::nullopt;
  }
  const FileHandle file(handle);
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file.get(), &information))
    ThrowLastError(std::string(Text850("no se puede consultar")), wide);
  return FileIdentity{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

std::string Win32FileSystem::HostPathText(std::string_view path) { return PathText(path); }

std::string Win32FileSystem::FolderName(std::string_view path) {
  const std::wstring wide = WidePath(path);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  while (!full.empty() && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  const std::size_t separator = full.find_last_of(L"\\/:");
  if (separator == std::wstring::npos || separator + 1 == full.size()) return {};
  // The full path keeps the letter case as typed; the directory's entry has the name's own.
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(full.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return WideToCp850(full.substr(separator + 1));
  FindClose(search);
  return WideToCp850(entry.cFileName);
}

std::optional<EntryFacts> Win32FileSystem::FactsOf(std::string_view path) {
  const std::wstring wide = WidePath(path);
  RejectUnknownDrive(wide);
  if (NamesNoOrdinaryFile(path)) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    RejectUnlessMissing(wide);
    return std::nullopt;
  }
  constexpr DWORD kNoOrdinaryFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_DEVICE;
  // Who may write a folder is its access list's business on Windows: the owner is not asked.
  return EntryFacts{(data.dwFileAttributes & kNoOrdinaryFile) == 0, true,
                    (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow};
}

std::vector<std::string> Win32FileSystem::NamesIn(std::string_view path) {
  std::wstring pattern = WidePath(path);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' &&
      pattern.back() != L':')
    pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  std::vector<std::string> names;
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(UpperCase(WideToCp850(entry.cFileName)));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

std::unique_ptr<TextFileReader> Win32FileSystem::OpenTextFile(std::string_view path) {
  const std::wstring wide = WidePath(path);
  return std::make_unique<BufferedTextReader>(
      std::make_unique<HandleByteSource>(OpenForReading(wide, path), wide));
}

std::unique_ptr<RecordFileReader> Win32FileSystem::OpenRecordFile(std::string_view path,
                                                                  std::uint64_t sizeLimit) {
  const std::wstring wide = WidePath(path);
  return std::make_unique<BufferedRecordReader>(
      std::make_unique<HandlePositionalSource>(OpenForReading(wide, path, sizeLimit), wide));
}

namespace {

// An output may be no device nor stream: nothing is written to one.
void RefuseDeviceOutput(std::string_view path) {
  if (NamesNoOrdinaryFile(path)) {
    throw PlatformError(FormatText(Text850("{1}: es un nombre de dispositivo de Windows (NUL, CON, "
                                           "AUX, PRN, COMn, LPTn, CONIN$, CONOUT$) o un flujo, no "
                                           "un archivo; no se escribe en él"),
                                   {PathText(path)}));
  }
}

}  // namespace

std::unique_ptr<ReportFileWriter> Win32FileSystem::CreateReportFile(std::string_view path) {
  RefuseDeviceOutput(path);
  return CreateWin32ReportFile(WidePath(path));
}

std::unique_ptr<ReportFileWriter> Win32FileSystem::CreateNewFile(std::string_view path) {
  RefuseDeviceOutput(path);
  return CreateWin32NewFile(WidePath(path));
}

std::unique_ptr<OutputTransaction> Win32FileSystem::BeginOutputs(std::span<const std::string> paths,
                                                                 Diagnostics& diagnostics) {
  for (const std::string& path : paths) RefuseDeviceOutput(path);
  return BeginWin32Outputs(paths, diagnostics);
}

std::vector<std::string> Win32FileSystem::OutputSettingsWarnings() {
  std::vector<std::string> warnings;
  if (std::optional<std::string> warning = LockWaitWarningFromEnvironment())
    warnings.push_back(std::move(*warning));
  return warnings;
}

std::string Win32FileSystem::ResolvedOutputPath(std::string_view path) {
  return Win32ResolvedOutputPath(path);
}

}  // namespace quorbix

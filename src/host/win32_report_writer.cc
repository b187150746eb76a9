/*
 * Gathers lines in memory, writes them in blocks to a temporary file in the target's folder, and
 * moves that file over the target at the end. Commit runs Finish, which writes out and closes the
 * file, and then makes the move; a caller that moves the file itself reports it through
 * PutInPlace. Until one of the two has happened committed_ stays false and the destructor deletes
 * the temporary file, which is also registered for removal on Ctrl-C. When a move is refused, the
 * functions near the end work out the message.
 */
#include "host/win32_report_writer.h"

#include <windows.h>

#include <random>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "host/win32_error.h"
#include "host/win32_termination.h"
#include "host/win32_text.h"

namespace quorbix {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The target's directory as written, with its separator or drive: "" for the current one.
std::wstring DirectoryPrefix(const std::wstring& path) {
  // The colon counts as a separator, so "C:R.TXT" gives "C:" and the temporary file lands in that
  // drive's current folder, as the target does.
  const std::size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

}  // namespace

HANDLE CreateTemporaryIn(const std::wstring& prefix, std::wstring& temporary,
                         const std::wstring& shown) {
  std::random_device seed;
  std::mt19937 random(seed());
  // A name already taken leads to another draw; other errors throw at once. CREATE_NEW tests and
  // creates in one step, so two runs cannot get the same file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[16];
    swprintf(name, 16, L"~QRB%04X.TMP", static_cast<unsigned>(random() & 0xFFFF));
    temporary = prefix + name;
    // Deletion is shared so that the Ctrl-C handler can remove the file while it is open.
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_FILE_EXISTS)
      ThrowLastError(std::string(Text850("no se puede crear el archivo junto a")), shown);
  }
  throw PlatformError(
      FormatText(Text850("no queda un nombre temporal libre junto a {1}"), {PathText(shown)}));
}

bool IsWin32TemporaryName(std::wstring_view name, std::wstring_view extension) {
  // Four characters of prefix, four digits and four of extension make 12. Lower-case digits are
  // refused, as %04X writes none: "~QRB0A3F.TMP" passes, "~QRB0a3f.TMP" does not.
  if (name.size() != 12 || !name.starts_with(L"~QRB") || name.substr(8) != extension) return false;
  return name.substr(4, 4).find_first_not_of(L"0123456789ABCDEF") == std::wstring_view::npos;
}

Win32ReportWriter::Win32ReportWriter(std::wstring target) : target_(std::move(target)) {
  const DWORD attributes = GetFileAttributesW(target_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw PlatformError(
        FormatText(Text850("no se puede sustituir {1}: es un directorio"), {PathText(target_)}));
  }
  // Checked here, as not every file system refuses to move a file over a read-only one.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    throw PlatformError(FormatText(
        Text850("no se puede sustituir {1}: el archivo es de solo lectura"), {PathText(target_)}));
  }
  replaces_ = attributes != INVALID_FILE_ATTRIBUTES;
  buffer_.reserve(kBufferSize);
  // In the target's directory, so that the final move stays on one volume.
  file_ = CreateTemporaryIn(DirectoryPrefix(target_), temporary_, target_);
  RegisterTemporaryFile(temporary_);
}

Win32ReportWriter::~Win32ReportWriter() {
  // Closed before the deletion, so that the file goes at once. Text still in the buffer is
  // dropped, not written.
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  if (!committed_) DeleteFileW(temporary_.c_str());
  ForgetTemporaryFile(temporary_);
}

std::wstring Win32ReportWriter::BackupName() const {
  // "~QRB0A3F.TMP" gives "~QRB0A3F.BAK". Whether such a file exists is not looked up.
  return temporary_.substr(0, temporary_.size() - 3) + L"BAK";
}

void Win32ReportWriter::PutInPlace() {
  // From here the destructor leaves the temporary name alone, since the file no longer goes by it.
  committed_ = true;
  ForgetTemporaryFile(temporary_);
}

void Win32ReportWriter::WriteLine(std::string_view text) {
  if (file_ == INVALID_HANDLE_VALUE)
    throw PlatformError(std::string(Text850("el archivo ya está cerrado")));
  buffer_.append(text);
  buffer_.append("\r\n");
  // The buffer is tested after the whole line is in: 65,530 bytes and a line of 10 with its CR LF
  // make 65,542, written together.
  if (buffer_.size() >= kBufferSize) Flush();
}

void Win32ReportWriter::Finish() {
  if (finished_) return;
  // Reached when an earlier close failed: the handle is gone but finished_ is still false, so
  // Commit cannot move a file that may be incomplete.
  if (file_ == INVALID_HANDLE_VALUE)
    throw PlatformError(std::string(Text850("el archivo ya está cerrado")));
  Flush();
  const HANDLE file = file_;
  // Given up before the close is tested, so that the destructor does not close the handle a second
  // time if this throws.
  file_ = INVALID_HANDLE_VALUE;
  if (!CloseHandle(file)) ThrowLastError(std::string(Text850("no se puede escribir")), target_);
  // The swap frees the memory, where clear() would keep the capacity.
  std::string().swap(buffer_);
  finished_ = true;
}

void Win32ReportWriter::Commit() {
  if (committed_) throw PlatformError(std::string(Text850("el archivo ya está cerrado")));
  Finish();
  if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    // The error is taken before ThrowReplaceError opens its probe, which would overwrite it.
    // committed_ is still false, so the destructor removes the temporary file.
    ThrowReplaceError(target_, GetLastError());
  }
  PutInPlace();
}

void Win32ReportWriter::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    // WriteFile counts in 32 bits, so a longer buffer goes out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(buffer_.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file_, buffer_.data() + done, chunk, &written, nullptr))
      ThrowLastError(std::string(Text850("no se puede escribir")), target_);
    done += written;
  }
  buffer_.clear();
}

bool HeldOpenElsewhere(const std::wstring& path) {
  // Sharing nothing, the open fails against any handle that reads, writes or deletes.
  const HANDLE probe =
      CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return false;
  }
  // A missing file, or one refused for its permissions, gives false: it is not reported as open in
  // another program.
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

void ThrowReplaceError(const std::wstring& target, DWORD error) {
  // A file open without shared deletion refuses a move over it as "access denied".
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
      (error == ERROR_ACCESS_DENIED && HeldOpenElsewhere(target))) {
    throw PlatformError(FormatText(Text850("no se puede sustituir {1}: el archivo está abierto en "
                                           "otro programa; ciérralo y vuelve a ejecutar"),
                                   {PathText(target)}));
  }
  ThrowError(std::string(Text850("no se puede sustituir")), target, error);
}

std::unique_ptr<ReportFileWriter> CreateWin32ReportFile(const std::wstring& path) {
  return std::make_unique<Win32ReportWriter>(path);
}

}  // namespace quorbix

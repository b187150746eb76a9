#include "host/win32_output_transaction.h"

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "host/lock_wait.h"
#include "host/win32_error.h"
#include "host/win32_report_writer.h"
#include "host/win32_termination.h"
#include "host/win32_text.h"
#include "platform/output_commit.h"

namespace quorbix {

namespace {

constexpr wchar_t kLockName[] = L".quorbix-lock";
constexpr wchar_t kRecordName[] = L".quorbix-commit";

std::wstring Wide(const std::string& path) { return Cp850ToWide(path); }

std::chrono::milliseconds LockWait() {
  wchar_t value[32];
  const DWORD length = GetEnvironmentVariableW(L"QUORBIX_LOCK_WAIT", value, 32);
  // A number is ASCII: any other character makes the value no number.
  std::string ascii;
  for (DWORD k = 0; k < length && length < 32; ++k)
    ascii.push_back(value[k] < 128 ? static_cast<char>(value[k]) : '?');
  return LockWaitFrom(ascii);
}

// The folder part of a path with its separator ("" for the current folder).
std::wstring FolderPrefix(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring FullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0) return path;
  full.resize(length);
  return full;
}

class FolderLock {
 public:
  FolderLock(const std::wstring& prefix, std::chrono::milliseconds wait, Diagnostics& diagnostics)
      : path_(prefix + kLockName) {
    const auto attempt = [&] {
      handle_ = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE) return LockAttempt::kTaken;
      const DWORD error = GetLastError();
      // A lock file being deleted by its run refuses opens for a moment too.
      if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)
        ThrowError(std::string(Text850("no se puede crear el cerrojo")), path_, error);
      return LockAttempt::kBusy;
    };
    TakeInTurn(attempt, WideToCp850(prefix.empty() ? L"." : prefix), wait, diagnostics, [&] {
      throw PlatformError(FormatText(Text850("otra ejecución tiene el cerrojo {1}: {2}"),
                                     {WideToCp850(path_), WaitedText(wait)}));
    });
  }
  ~FolderLock() { CloseHandle(handle_); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  std::wstring path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// What makes a folder the one it is: its volume's serial number and its file number; nullopt
// when it cannot be opened.
std::optional<FileIdentity> FolderIdentity(const std::wstring& prefix) {
  const HANDLE folder = CreateFileW((prefix.empty() ? std::wstring(L".") : prefix).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(folder, &information) != 0;
  CloseHandle(folder);
  if (!known) return std::nullopt;
  const std::uint64_t index =
      (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  if (index != 0) return FileIdentity{information.dwVolumeSerialNumber, index};
  // A file system that numbers no file (some network ones): the folder's full path, upper-cased
  // as Windows compares names, stands for it.
  std::wstring full = FullPath(prefix.empty() ? std::wstring(L".") : prefix);
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  std::uint64_t sum = 0xcbf29ce484222325ULL;
  for (const wchar_t c : full) {
    sum ^= static_cast<std::uint64_t>(c);
    sum *= 0x100000001b3ULL;
  }
  return FileIdentity{information.dwVolumeSerialNumber, sum};
}

// The name of the account a security identifier stands for ("EQUIPO\ana"), or its text form.
std::string AccountName(PSID sid) {
  wchar_t name[256];
  wchar_t domain[256];
  DWORD nameSize = 256;
  DWORD domainSize = 256;
  SID_NAME_USE use;
  if (LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
    return WideToCp850(std::wstring(domain) + L"\\" + name);
  return "?";
}

// Whether the file's owner is the user running the program, or the default owner the system
// gives that user's new files (the Administrators group, for an elevated administrator). On a
// volume without security (FAT), where every file is everyone's, there is no owner to ask: the
// answer is yes. `owner` gets the owner's account name.
bool OwnedByTheUser(HANDLE file, std::string& owner) {
  PSID fileOwner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &fileOwner, nullptr,
                      nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    owner = "?";
    return true;
  }
  owner = AccountName(fileOwner);
  bool own = false;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    for (const TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
      alignas(8) unsigned char buffer[512];
      DWORD size = 0;
      if (!GetTokenInformation(token, which, buffer, sizeof buffer, &size)) continue;
      // TOKEN_USER and TOKEN_OWNER both begin with the identifier's pointer.
      const PSID sid = which == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid
                                          : reinterpret_cast<TOKEN_OWNER*>(buffer)->Owner;
      own = own || EqualSid(sid, fileOwner);
    }
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return own;
}

// The commit's steps, in the locked folders named by their paths: Windows keeps a folder from
// being renamed or removed while a file in it is open, as its lock file is for the whole run.
class Win32CommitHost final : public CommitHost {
 public:
  Win32CommitHost(std::vector<std::wstring> prefixes, std::vector<CommitFolder> folders)
      : prefixes_(std::move(prefixes)), folders_(std::move(folders)) {}

  std::span<const CommitFolder> Folders() override { return folders_; }
  bool IsTemporaryName(std::string_view name) override {
    return IsWin32TemporaryName(Wide(std::string(name)), L".TMP");
  }
  bool IsBackupName(std::string_view name) override {
    return IsWin32TemporaryName(Wide(std::string(name)), L".BAK");
  }
  std::string BackupNameOf(std::string_view temporary) override {
    return std::string(temporary.substr(0, temporary.size() - 3)) + "BAK";
  }
  std::string ShownFolder(std::size_t folder) override {
    return WideToCp850(prefixes_.at(folder).empty() ? L"." : prefixes_.at(folder));
  }
  std::string Shown(std::size_t folder, std::string_view name) override {
    return WideToCp850(Path(folder, std::string(name)));
  }
  bool Exists(std::size_t folder, const std::string& name) override {
    return GetFileAttributesW(Path(folder, name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  void Backup(std::size_t folder, const std::string& target, const std::string& backup) override {
    if (CreateHardLinkW(Path(folder, backup).c_str(), Path(folder, target).c_str(), nullptr))
      return;
    if (!CopyFileW(Path(folder, target).c_str(), Path(folder, backup).c_str(), TRUE))
      ThrowLastError(std::string(Text850("no se puede copiar")), Path(folder, target));
  }
  void Rename(std::size_t folder, const std::string& from, const std::string& to) override {
    if (!MoveFileExW(Path(folder, from).c_str(), Path(folder, to).c_str(),
                     MOVEFILE_REPLACE_EXISTING))
      ThrowReplaceError(Path(folder, to), GetLastError());
  }
  void Remove(std::size_t folder, const std::string& name) override {
    DeleteFileW(Path(folder, name).c_str());
  }
  void WriteRecord(std::size_t folder, std::string_view bytes) override {
    // Written whole under a temporary name, then moved into place: a run killed meanwhile
    // leaves no record cut short.
    std::wstring temporary;
    const HANDLE file = CreateTemporaryIn(prefixes_.at(folder), temporary, RecordPath(folder));
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok ||
        !MoveFileExW(temporary.c_str(), RecordPath(folder).c_str(), MOVEFILE_REPLACE_EXISTING)) {
      const DWORD failure = ok ? GetLastError() : error;
      DeleteFileW(temporary.c_str());
      ThrowError(std::string(Text850("no se puede escribir")), RecordPath(folder), failure);
    }
    SetFileAttributesW(RecordPath(folder).c_str(), FILE_ATTRIBUTE_HIDDEN);
  }
  RecordFile ReadRecord(std::size_t folder) override {
    RecordFile record;
    // A link or junction is opened as itself, never followed; no file of a folder blocks.
    const HANDLE file = CreateFileW(
        RecordPath(folder).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return record;
      record.state = RecordFile::State::kForeign;
      record.problem = Text850("no se puede leer");
      record.owner = "?";
      return record;
    }
    record.state = RecordFile::State::kForeign;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    const bool own = OwnedByTheUser(file, record.owner);
    const std::uint64_t size =
        known ? (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow : 0;
    if (!known) {
      record.problem = Text850("no se puede leer");
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      record.problem = Text850("es un enlace");
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      record.problem = Text850("no es un archivo normal");
    } else if (!own) {
      record.problem = Text850("no es de este usuario");
    } else if (information.nNumberOfLinks != 1) {
      record.problem =
          FormatText(Text850("tiene {1} nombres"), {std::to_string(information.nNumberOfLinks)});
    } else if (size > kMaxCommitRecordSize) {
      record.problem = std::string(Text850("es más grande que ninguno de los suyos"));
    } else {
      record.state = RecordFile::State::kOwn;
      char chunk[4096];
      DWORD read = 0;
      while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0 &&
             record.bytes.size() <= kMaxCommitRecordSize) {
        record.bytes.append(chunk, read);
      }
    }
    CloseHandle(file);
    return record;
  }
  void SyncFile(std::size_t folder, const std::string& name) override {
    const HANDLE file = CreateFileW(Path(folder, name).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      ThrowLastError(std::string(Text850("no se puede guardar en el disco")), Path(folder, name));
    const bool flushed = FlushFileBuffers(file) != 0;
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!flushed)
      ThrowError(std::string(Text850("no se puede guardar en el disco")), Path(folder, name),
                 error);
  }
  // A folder's names cannot be flushed on their own on Windows: NTFS writes them through its
  // journal.
  void SyncFolder(std::size_t) override {}
  std::vector<std::string> Leftovers(std::size_t folder) override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((prefixes_.at(folder) + L"~QRB*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = entry.cFileName;
      if (IsWin32TemporaryName(name, L".TMP") || IsWin32TemporaryName(name, L".BAK"))
        names.push_back(WideToCp850(name));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
  }

 private:
  std::wstring Path(std::size_t folder, const std::string& name) const {
    return prefixes_.at(folder) + Wide(name);
  }
  std::wstring RecordPath(std::size_t folder) const { return prefixes_.at(folder) + kRecordName; }

  std::vector<std::wstring> prefixes_;
  std::vector<CommitFolder> folders_;
};

class Win32OutputTransaction final : public OutputTransaction {
 public:
  Win32OutputTransaction(std::vector<std::wstring> targets, Diagnostics& diagnostics)
      : targets_(std::move(targets)), writers_(targets_.size()), durable_(targets_.size()) {
    // One lock for each folder however it is spelt, taken in one order by every run.
    std::vector<std::pair<std::wstring, std::wstring>> keyed;
    for (const std::wstring& target : targets_) {
      const std::wstring folder = FolderPrefix(target);
      std::wstring key = FullPath(folder.empty() ? L"." : folder);
      CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
      if (!key.empty() && key.back() != L'\\') key += L'\\';
      keyed.emplace_back(key, folder);
      keys_.push_back(key);
    }
    std::sort(keyed.begin(), keyed.end());
    keyed.erase(std::unique(keyed.begin(), keyed.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                keyed.end());
    const std::chrono::milliseconds wait = LockWait();
    std::vector<std::wstring> prefixes;
    std::vector<CommitFolder> folders;
    for (const auto& [key, folder] : keyed) {
      locks_.push_back(std::make_unique<FolderLock>(folder, wait, diagnostics));
      const std::optional<FileIdentity> identity = FolderIdentity(folder);
      if (!identity)
        ThrowLastError(std::string(Text850("no se puede escribir en")),
                       folder.empty() ? L"." : folder);
      std::wstring full = FullPath(folder.empty() ? L"." : folder);
      while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
      prefixes.push_back(folder);
      folders.push_back(CommitFolder{WideToCp850(full), *identity});
      folderKeys_.push_back(key);
    }
    host_ = std::make_unique<Win32CommitHost>(std::move(prefixes), std::move(folders));
    TidyFolders(*host_, diagnostics);
  }

  ~Win32OutputTransaction() override { writers_.clear(); }

  ReportFileWriter& Output(std::size_t k) override {
    if (!writers_.at(k)) writers_[k] = std::make_unique<Win32ReportWriter>(targets_[k]);
    return *writers_[k];
  }

  void KeepOnDisk(std::size_t k) override { durable_.at(k) = true; }

  void Commit() override {
    std::vector<CommitEntry> entries;
    std::vector<Win32ReportWriter*> opened;
    for (std::size_t k = 0; k < writers_.size(); ++k) {
      Win32ReportWriter* writer = writers_[k].get();
      if (writer == nullptr) continue;
      writer->Finish();
      const std::size_t folder = static_cast<std::size_t>(
          std::find(folderKeys_.begin(), folderKeys_.end(), keys_[k]) - folderKeys_.begin());
      entries.push_back(CommitEntry{
          folder, WideToCp850(NameOf(writer->target())), WideToCp850(NameOf(writer->temporary())),
          WideToCp850(NameOf(writer->BackupName())), writer->replaces(), durable_[k]});
      opened.push_back(writer);
    }
    if (entries.empty()) return;
    // Asked before anything is touched: a hard link to a file held open cannot be removed
    // either, so its backup would stay until a later run.
    for (Win32ReportWriter* writer : opened) {
      if (writer->replaces() && HeldOpenElsewhere(writer->target()))
        ThrowReplaceError(writer->target(), ERROR_SHARING_VIOLATION);
    }
    // Ctrl-C meanwhile ends the process once the commit is done or undone.
    const CleanUpHeld held;
    try {
      CommitOutputs(*host_, entries);
    } catch (const CommitLeftUnfinished&) {
      // What the next run needs to finish the commit stays.
      for (Win32ReportWriter* writer : opened) writer->PutInPlace();
      throw;
    }
    for (Win32ReportWriter* writer : opened) writer->PutInPlace();
  }

 private:
  static std::wstring NameOf(const std::wstring& path) {
    return path.substr(FolderPrefix(path).size());
  }

  std::vector<std::unique_ptr<FolderLock>> locks_;  // the last to go
  std::unique_ptr<Win32CommitHost> host_;
  std::vector<std::wstring> folderKeys_;  // the host's folders, as keys
  std::vector<std::wstring> targets_;
  std::vector<std::wstring> keys_;  // each target's folder's key
  std::vector<std::unique_ptr<Win32ReportWriter>> writers_;
  std::vector<bool> durable_;
};

}  // namespace

std::unique_ptr<OutputTransaction> BeginWin32Outputs(std::span<const std::string> paths,
                                                     Diagnostics& diagnostics) {
  std::vector<std::wstring> targets;
  for (const std::string& path : paths) targets.push_back(path.empty() ? L"." : Cp850ToWide(path));
  return std::make_unique<Win32OutputTransaction>(std::move(targets), diagnostics);
}

std::string Win32ResolvedOutputPath(std::string_view path) {
  std::wstring full = FullPath(path.empty() ? L"." : Cp850ToWide(path));
  // The folder as the system finally reaches it, through junctions and links, when it exists.
  const std::size_t separator = full.find_last_of(L"\\/");
  if (separator != std::wstring::npos) {
    const HANDLE folder = CreateFileW(full.substr(0, separator + 1).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder != INVALID_HANDLE_VALUE) {
      wchar_t final[MAX_PATH * 4];
      const DWORD length = GetFinalPathNameByHandleW(folder, final, MAX_PATH * 4, 0);
      CloseHandle(folder);
      if (length > 0 && length < MAX_PATH * 4) {
        std::wstring resolved(final, length);
        if (resolved.starts_with(L"\\\\?\\UNC\\")) {
          resolved = L"\\" + resolved.substr(7);
        } else if (resolved.starts_with(L"\\\\?\\")) {
          resolved = resolved.substr(4);
        }
        if (!resolved.ends_with(L"\\")) resolved += L'\\';
        full = resolved + full.substr(separator + 1);
      }
    }
  }
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  return WideToCp850(full);
}

}  // namespace quorbix

#include "host/win32_output_transaction.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "base/cp850.h"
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
constexpr std::chrono::milliseconds kPollInterval{20};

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
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool told = false;
    for (;;) {
      handle_ = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE) return;
      const DWORD error = GetLastError();
      // A lock file being deleted by its run refuses opens for a moment too.
      if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)
        ThrowError("no se puede crear el cerrojo", path_, error);
      if (std::chrono::steady_clock::now() >= deadline) {
        throw PlatformError(Cp850("otra ejecución tiene el cerrojo ").str() + WideToCp850(path_) +
                            Cp850(": se esperó ").str() + WaitText(wait) + " a que terminara");
      }
      if (!told) {
        diagnostics.Report(Cp850("otra ejecución escribe en ").str() +
                           WideToCp850(prefix.empty() ? L"." : prefix) +
                           Cp850(": se espera a que termine").str());
        told = true;
      }
      std::this_thread::sleep_for(kPollInterval);
    }
  }
  ~FolderLock() { CloseHandle(handle_); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  std::wstring path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class Win32CommitHost final : public CommitHost {
 public:
  bool Exists(const std::string& path) override {
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  void Backup(const std::string& target, const std::string& backup) override {
    if (CreateHardLinkW(Wide(backup).c_str(), Wide(target).c_str(), nullptr)) return;
    if (!CopyFileW(Wide(target).c_str(), Wide(backup).c_str(), TRUE))
      ThrowLastError("no se puede copiar", Wide(target));
  }
  void Rename(const std::string& from, const std::string& to) override {
    if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING))
      ThrowReplaceError(Wide(to), GetLastError());
  }
  void Remove(const std::string& path) override { DeleteFileW(Wide(path).c_str()); }
  void WriteRecord(const std::string& path, std::string_view bytes) override {
    Write(path, bytes, CREATE_ALWAYS, GENERIC_WRITE);
  }
  void AppendRecord(const std::string& path, std::string_view bytes) override {
    Write(path, bytes, OPEN_EXISTING, FILE_APPEND_DATA);
  }
  std::optional<std::string> ReadRecord(const std::string& path) override {
    const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
      ThrowError("no se puede leer", Wide(path), error);
    }
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0 &&
           bytes.size() <= kMaxCommitRecordSize) {
      bytes.append(chunk, read);
    }
    CloseHandle(file);
    return bytes;
  }

 private:
  static void Write(const std::string& path, std::string_view bytes, DWORD disposition,
                    DWORD access) {
    const HANDLE file = CreateFileW(Wide(path).c_str(), access, 0, nullptr, disposition,
                                    FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) ThrowLastError("no se puede crear", Wide(path));
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) ThrowError("no se puede escribir", Wide(path), error);
  }
};

// The commit a killed run left unfinished in the folder is finished, then the temporary files
// and backups such runs left are removed (no other run can be writing there now).
void Tidy(const std::wstring& prefix, Diagnostics& diagnostics) {
  Win32CommitHost host;
  const std::string shown = WideToCp850(prefix.empty() ? L"." : prefix);
  switch (RecoverCommit(host, WideToCp850(prefix + kRecordName))) {
    case Recovery::kCompleted:
      diagnostics.Report(
          Cp850("se terminó de poner en su sitio la salida que otra ejecución dejó a medias en ")
              .str() +
          shown);
      break;
    case Recovery::kUndone:
      diagnostics.Report(Cp850("se deshizo la salida que otra ejecución dejó a medias en ").str() +
                         shown);
      break;
    case Recovery::kNone:
      break;
  }
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((prefix + L"~QRB*.*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = entry.cFileName;
    if (name.size() == 12 && (name.ends_with(L".TMP") || name.ends_with(L".BAK")))
      DeleteFileW((prefix + name).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

class Win32OutputTransaction final : public OutputTransaction {
 public:
  Win32OutputTransaction(std::vector<std::wstring> targets, Diagnostics& diagnostics)
      : targets_(std::move(targets)), writers_(targets_.size()) {
    std::vector<std::wstring> folders;
    for (const std::wstring& target : targets_) folders.push_back(FolderPrefix(target));
    // One lock for each folder however it is spelt, taken in one order by every run.
    std::vector<std::pair<std::wstring, std::wstring>> keyed;
    for (const std::wstring& folder : folders) {
      std::wstring key = FullPath(folder.empty() ? L"." : folder);
      CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
      if (!key.empty() && key.back() != L'\\') key += L'\\';
      keyed.emplace_back(key, folder);
    }
    std::sort(keyed.begin(), keyed.end());
    keyed.erase(std::unique(keyed.begin(), keyed.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                keyed.end());
    const std::chrono::milliseconds wait = LockWait();
    for (const auto& [key, folder] : keyed) {
      locks_.push_back(std::make_unique<FolderLock>(folder, wait, diagnostics));
      Tidy(folder, diagnostics);
    }
  }

  ~Win32OutputTransaction() override { writers_.clear(); }

  ReportFileWriter& Output(std::size_t k) override {
    if (!writers_.at(k)) writers_[k] = std::make_unique<Win32ReportWriter>(targets_[k]);
    return *writers_[k];
  }

  void Commit() override {
    std::vector<CommitEntry> entries;
    std::vector<Win32ReportWriter*> opened;
    for (const std::unique_ptr<Win32ReportWriter>& writer : writers_) {
      if (!writer) continue;
      writer->Finish();
      entries.push_back(CommitEntry{WideToCp850(writer->target()), WideToCp850(writer->temporary()),
                                    WideToCp850(writer->BackupName()), writer->replaces()});
      opened.push_back(writer.get());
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
    Win32CommitHost host;
    CommitOutputs(host, WideToCp850(FolderPrefix(opened.front()->target()) + kRecordName), entries);
    for (Win32ReportWriter* writer : opened) writer->PutInPlace();
  }

 private:
  std::vector<std::unique_ptr<FolderLock>> locks_;  // the last to go
  std::vector<std::wstring> targets_;
  std::vector<std::unique_ptr<Win32ReportWriter>> writers_;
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

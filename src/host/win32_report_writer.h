// A report written to a Windows file system: into a temporary file beside the target, moved
// over it on Commit, so that a run that fails midway leaves any old report as it was.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quorbix {

class Win32ReportWriter : public ReportFileWriter {
 public:
  // Throws PlatformError when the target is a directory or read-only, or the temporary file
  // cannot be made.
  explicit Win32ReportWriter(std::wstring target);
  ~Win32ReportWriter() override;
  Win32ReportWriter(const Win32ReportWriter&) = delete;
  Win32ReportWriter& operator=(const Win32ReportWriter&) = delete;

  void WriteLine(std::string_view text) override;
  void Finish() override;
  void Commit() override;

  const std::wstring& target() const { return target_; }
  const std::wstring& temporary() const { return temporary_; }
  bool replaces() const { return replaces_; }
  // A name for a backup of the target beside it, unique as the temporary file's is.
  std::wstring BackupName() const;
  // The temporary file has become the target by a move made elsewhere.
  void PutInPlace();

 private:
  void Flush();

  std::wstring target_;
  std::wstring temporary_;
  std::string buffer_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  bool replaces_ = false;
  bool finished_ = false;  // written out and closed
  bool committed_ = false;
};

// Whether another program holds the file open, whatever it shares: a file open without shared
// deletion (as spreadsheets open their files) cannot be replaced, and one open with it is
// refused as "access denied" by the move over it.
bool HeldOpenElsewhere(const std::wstring& path);

// The message for a move over `target` that failed with `error`: a file that another program
// holds open is named as such.
[[noreturn]] void ThrowReplaceError(const std::wstring& target, DWORD error);

// Creates a new file of the program's temporary pattern ("~QRB" and four hexadecimal digits,
// ".TMP"), a name no run reports under, in the folder `prefix` (with its separator): its path in
// `temporary`, open for writing; PlatformError naming `shown` when it cannot.
HANDLE CreateTemporaryIn(const std::wstring& prefix, std::wstring& temporary,
                         const std::wstring& shown);
// Whether `name` is of that pattern, with `extension` (L".TMP", or L".BAK" for its backup).
bool IsWin32TemporaryName(std::wstring_view name, std::wstring_view extension);

std::unique_ptr<ReportFileWriter> CreateWin32ReportFile(const std::wstring& path);

}  // namespace quorbix

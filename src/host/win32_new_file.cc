#include "host/win32_new_file.h"

#include <windows.h>

#include "base/message_catalogue.h"
#include "host/win32_error.h"
#include "host/win32_report_writer.h"
#include "host/win32_text.h"

namespace quorbix {

namespace {

[[noreturn]] void ThrowTaken(const std::wstring& path) {
  throw NameTaken(FormatText(Text850("{1} ya existe"), {WideToCp850(path)}));
}

class Win32NewFileWriter final : public Win32ReportWriter {
 public:
  using Win32ReportWriter::Win32ReportWriter;
  void Commit() override {
    Finish();
    // Without MOVEFILE_REPLACE_EXISTING the move fails on any name that is taken.
    if (!MoveFileExW(temporary().c_str(), target().c_str(), 0)) {
      const DWORD error = GetLastError();
      if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) ThrowTaken(target());
      ThrowError(std::string(Text850("no se puede crear")), target(), error);
    }
    PutInPlace();
  }
};

}  // namespace

std::unique_ptr<ReportFileWriter> CreateWin32NewFile(const std::wstring& path) {
  // The attributes of the name itself: a link or junction is not followed.
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) ThrowTaken(path);
  return std::make_unique<Win32NewFileWriter>(path);
}

}  // namespace quorbix

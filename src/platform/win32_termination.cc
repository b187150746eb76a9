/*
 * Keeps one process-wide record of the console attributes to restore and the temporary file to
 * delete. The program updates it as it runs, and the console control handler uses it through
 * CleanUpForTermination. Windows calls that handler on a thread of its own, so each access takes
 * the record's mutex.
 */
#include "platform/win32_termination.h"

#include <mutex>

namespace quorbix {

namespace {

struct PendingCleanUp {
  std::mutex mutex;
  HANDLE console = nullptr;
  WORD attributes = 0;
  std::wstring temporaryFile;
};

PendingCleanUp& Pending() {
  static PendingCleanUp pending;
  return pending;
}

BOOL WINAPI OnConsoleCtrl(DWORD) {
  CleanUpForTermination();
  return FALSE;  // the default handler ends the process
}

}  // namespace

void CleanUpForTermination() {
  PendingCleanUp& pending = Pending();
  std::lock_guard lock(pending.mutex);
  // A null console means that there are no attributes to restore.
  if (pending.console != nullptr) SetConsoleTextAttribute(pending.console, pending.attributes);
  // The writer's handle allows deletion: the file goes when the process closes it.
  if (!pending.temporaryFile.empty()) DeleteFileW(pending.temporaryFile.c_str());
}

void InstallConsoleCtrlHandler() { SetConsoleCtrlHandler(OnConsoleCtrl, TRUE); }

void SetAttributesRestoredOnTermination(HANDLE console, WORD attributes) {
  std::lock_guard lock(Pending().mutex);
  Pending().console = console;
  Pending().attributes = attributes;
}

void ClearAttributesRestoredOnTermination() { SetAttributesRestoredOnTermination(nullptr, 0); }

void RegisterTemporaryFile(const std::wstring& path) {
  std::lock_guard lock(Pending().mutex);
  Pending().temporaryFile = path;
}

void ForgetTemporaryFile(const std::wstring& path) {
  std::lock_guard lock(Pending().mutex);
  // The comparison keeps a later registration intact when an earlier file is forgotten.
  if (Pending().temporaryFile == path) Pending().temporaryFile.clear();
}

}  // namespace quorbix

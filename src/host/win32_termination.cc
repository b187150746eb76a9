#include "host/win32_termination.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace quorbix {

namespace {

struct PendingCleanUp {
  // Taken again by the thread that holds it while a commit forgets its temporary files.
  std::recursive_mutex mutex;
  HANDLE console = nullptr;
  WORD attributes = 0;
  std::vector<std::wstring> temporaryFiles;  // a run's outputs are put in place together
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
  if (pending.console != nullptr) SetConsoleTextAttribute(pending.console, pending.attributes);
  // The writer's handle allows deletion: the file goes when the process closes it.
  for (const std::wstring& file : pending.temporaryFiles) DeleteFileW(file.c_str());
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
  Pending().temporaryFiles.push_back(path);
}

CleanUpHeld::CleanUpHeld() { Pending().mutex.lock(); }

CleanUpHeld::~CleanUpHeld() { Pending().mutex.unlock(); }

void ForgetTemporaryFile(const std::wstring& path) {
  std::lock_guard lock(Pending().mutex);
  std::vector<std::wstring>& files = Pending().temporaryFiles;
  const auto registered = std::find(files.begin(), files.end(), path);
  if (registered != files.end()) files.erase(registered);
}

}  // namespace quorbix

// What the process must still do when Ctrl-C, Ctrl-Break or closing the console window ends
// it: put back the console's own colours and remove the report being written. The handler runs
// on a thread of its own, then lets Windows end the process.
#pragma once

#include <windows.h>

#include <string>

namespace quorbix {

void InstallConsoleCtrlHandler();
// What the handler does before the process ends.
void CleanUpForTermination();
// The screen buffer whose attributes the handler puts back, or nullptr for none.
void SetAttributesRestoredOnTermination(HANDLE console, WORD attributes);
void ClearAttributesRestoredOnTermination();
// The temporary files the handler removes (one for each of a run's outputs being written).
void RegisterTemporaryFile(const std::wstring& path);
void ForgetTemporaryFile(const std::wstring& path);

// Keeps the handler waiting while it lives (it runs on a thread of its own), so that Ctrl-C
// during a commit ends the process once the commit is done or undone.
class CleanUpHeld {
 public:
  CleanUpHeld();
  ~CleanUpHeld();
  CleanUpHeld(const CleanUpHeld&) = delete;
  CleanUpHeld& operator=(const CleanUpHeld&) = delete;
};

}  // namespace quorbix

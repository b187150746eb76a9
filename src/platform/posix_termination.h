// What the process must still do when a signal (SIGINT, SIGTERM, SIGHUP) ends it: remove the
// report being written and leave the terminal in its own colours. The handlers use only
// async-signal-safe calls and then let the signal's default action end the process.
#pragma once

#include <string>

namespace quorbix {

// Installs the handlers, except for signals the process was started with ignored.
void InstallTerminationHandlers();
// Whether a signal writes ESC "[0m" to standard output before the process ends.
void SetTerminalResetOnTermination(bool reset);
// The temporary file a signal removes (one at a time; a path too long to keep is not kept).
void RegisterTemporaryFile(const std::string& path);
// Forgets `path` if it is the registered temporary file.
void ForgetTemporaryFile(const std::string& path);

}  // namespace quorbix

// What the process must still do when a signal ends it: remove the report being written and
// leave the terminal in its own colours. Every catchable signal whose default action ends the
// process asynchronously is handled (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
// SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU and the host's others of the kind). The handlers use
// only async-signal-safe calls and then let the signal's default action end the process.
// SIGPIPE and SIGXFSZ are ignored, so that the writes they stand for fail as errors instead.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>

namespace quorbix {

// Installs the handlers, except for signals the process was started with ignored.
void InstallTerminationHandlers();
// Whether a signal writes ESC "[0m" to standard output before the process ends.
void SetTerminalResetOnTermination(bool reset);
// Makes room for `count` temporary files registered at once (the room only grows).
void SizeTemporaryFiles(std::size_t count);
std::size_t TemporaryFilesRegistered();
// A file a signal removes: a temporary output, or a lock file. Throws std::logic_error when
// the room SizeTemporaryFiles made is full.
void RegisterTemporaryFile(const std::string& path);
// Forgets `path` if it is a registered temporary file.
void ForgetTemporaryFile(const std::string& path);

// Holds the handled signals back while it lives, from before a temporary file is created
// until it is registered (or from before it is renamed until it is forgotten), so that no
// signal falls between the two; one that came meanwhile is delivered when it goes.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld();
  ~TerminationSignalsHeld();
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace quorbix

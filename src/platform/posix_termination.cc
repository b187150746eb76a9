#include "platform/posix_termination.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace quorbix {

namespace {

constexpr char kReset[] = "\x1b[0m";

char temporaryPath[4096];
volatile std::sig_atomic_t haveTemporary = 0;
volatile std::sig_atomic_t resetTerminal = 0;

extern "C" void OnTerminationSignal(int signalNumber) {
  if (haveTemporary) unlink(temporaryPath);
  if (resetTerminal) {
    // Nothing can be done here if the write fails.
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  }
  // The handler was reset to the default on entry; the raised signal ends the process once
  // this handler returns.
  std::raise(signalNumber);
}

}  // namespace

void InstallTerminationHandlers() {
  // A report that outgrows the file size limit (ulimit -f) must fail as a write error (EFBIG),
  // which ends the run as error 99 and removes the temporary file, instead of the default
  // action of SIGXFSZ killing the process half-way through the write.
  std::signal(SIGXFSZ, SIG_IGN);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous;
    if (sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
      continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signalNumber, &action, nullptr);
  }
}

void SetTerminalResetOnTermination(bool reset) { resetTerminal = reset ? 1 : 0; }

void RegisterTemporaryFile(const std::string& path) {
  haveTemporary = 0;
  if (path.size() >= sizeof temporaryPath) return;
  std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
  haveTemporary = 1;
}

void ForgetTemporaryFile(const std::string& path) {
  if (haveTemporary && path == temporaryPath) haveTemporary = 0;
}

}  // namespace quorbix

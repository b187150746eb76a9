#include "platform/posix_termination.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace quorbix {

namespace {

constexpr char kReset[] = "\x1b[0m";

// The signals whose default action ends the process and which can be caught; the faults a
// program causes itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) are left
// to their default action and to the sanitizers.
constexpr int kTerminationSignals[] = {
    SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// A run's outputs are all written before any is put in place, so each may have a temporary
// file at once: the report, the census CSV, the history, the picture and the standings page.
constexpr int kMostTemporaryFiles = 5;
char temporaryPaths[kMostTemporaryFiles][4096];
volatile std::sig_atomic_t haveTemporary[kMostTemporaryFiles] = {};
volatile std::sig_atomic_t resetTerminal = 0;

sigset_t TerminationSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : kTerminationSignals) sigaddset(&set, signalNumber);
  return set;
}

extern "C" void OnTerminationSignal(int signalNumber) {
  for (int slot = 0; slot < kMostTemporaryFiles; ++slot) {
    if (haveTemporary[slot]) unlink(temporaryPaths[slot]);
  }
  if (resetTerminal) {
    // Nothing can be done here if the write fails.
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  }
  // The handler was reset to the default on entry, and the signal is held back while the
  // handler runs: the raised signal ends the process once this handler returns.
  std::raise(signalNumber);
}

}  // namespace

void InstallTerminationHandlers() {
  // A report that outgrows the file size limit (ulimit -f) must fail as a write error (EFBIG),
  // which ends the run as error 99 and removes the temporary file, instead of the default
  // action of SIGXFSZ killing the process half-way through the write. Standard output that
  // goes away (a closed pipe) ends the console's output quietly, not the process.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // A signal the process was started with ignored (nohup, a background job) stays ignored: the
  // handler goes in, and the previous action comes back where it was SIG_IGN. The signals are
  // held meanwhile, so that one arriving in between meets the restored action.
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnTerminationSignal;
  // One handler at a time: a second signal waits until the first has done its work.
  action.sa_mask = TerminationSignalSet();
  action.sa_flags = SA_RESETHAND;
  const TerminationSignalsHeld held;
  for (const int signalNumber : kTerminationSignals) {
    struct sigaction previous;
    if (sigaction(signalNumber, &action, &previous) == 0 && previous.sa_handler == SIG_IGN)
      sigaction(signalNumber, &previous, nullptr);
  }
}

void SetTerminalResetOnTermination(bool reset) { resetTerminal = reset ? 1 : 0; }

void RegisterTemporaryFile(const std::string& path) {
  if (path.size() >= sizeof temporaryPaths[0]) return;
  for (int slot = 0; slot < kMostTemporaryFiles; ++slot) {
    if (haveTemporary[slot]) continue;
    std::memcpy(temporaryPaths[slot], path.c_str(), path.size() + 1);
    haveTemporary[slot] = 1;
    return;
  }
}

void ForgetTemporaryFile(const std::string& path) {
  for (int slot = 0; slot < kMostTemporaryFiles; ++slot) {
    if (haveTemporary[slot] && path == temporaryPaths[slot]) {
      haveTemporary[slot] = 0;
      return;
    }
  }
}

TerminationSignalsHeld::TerminationSignalsHeld() {
  const sigset_t set = TerminationSignalSet();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

TerminationSignalsHeld::~TerminationSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace quorbix

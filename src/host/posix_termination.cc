#include "host/posix_termination.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "base/message_catalogue.h"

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

// The files a signal removes: slots of heap copies of their paths, sized from the run's outputs
// before any is created. A slot is filled before it is marked in use, and a larger table is
// filled before it takes the old one's place, so that the handler, which may come between any
// two statements, always finds whole paths.
struct TemporarySlot {
  char* path = nullptr;
  volatile std::sig_atomic_t used = 0;
};
TemporarySlot* volatile slots = nullptr;
volatile std::size_t slotCount = 0;
volatile std::sig_atomic_t resetTerminal = 0;

sigset_t TerminationSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : kTerminationSignals) sigaddset(&set, signalNumber);
  return set;
}

extern "C" void OnTerminationSignal(int signalNumber) {
  TemporarySlot* const table = slots;
  for (std::size_t slot = 0; slot < slotCount; ++slot) {
    if (table[slot].used) unlink(table[slot].path);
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

void SizeTemporaryFiles(std::size_t count) {
  if (count <= slotCount) return;
  auto* table = new TemporarySlot[count];
  for (std::size_t slot = 0; slot < slotCount; ++slot) {
    table[slot].path = slots[slot].path;
    table[slot].used = slots[slot].used;
  }
  // The old table stays whole until the handler can no longer look at it.
  const TerminationSignalsHeld held;
  TemporarySlot* const old = slots;
  slots = table;
  slotCount = count;
  delete[] old;
}

std::size_t TemporaryFilesRegistered() {
  std::size_t used = 0;
  for (std::size_t slot = 0; slot < slotCount; ++slot) used += slots[slot].used ? 1 : 0;
  return used;
}

void RegisterTemporaryFile(const std::string& path) {
  for (std::size_t slot = 0; slot < slotCount; ++slot) {
    TemporarySlot& entry = slots[slot];
    if (entry.used) continue;
    delete[] entry.path;
    entry.path = new char[path.size() + 1];
    std::memcpy(entry.path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    entry.used = 1;
    return;
  }
  throw std::logic_error(
      FormatText(Text850("no cabe otro archivo temporal en la lista: {1}"), {path}));
}

void ForgetTemporaryFile(const std::string& path) {
  for (std::size_t slot = 0; slot < slotCount; ++slot) {
    TemporarySlot& entry = slots[slot];
    if (entry.used && path == entry.path) {
      entry.used = 0;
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

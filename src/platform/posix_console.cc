#include "platform/posix_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace quorbix {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// Writes all of `bytes`; false when the descriptor fails.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

namespace {

// A terminal or a pipe shows each line as it ends; a file, a device such as /dev/null, or an
// output that cannot be checked, does not need to.
bool WatchedOutput() {
  struct stat status;
  if (fstat(STDOUT_FILENO, &status) != 0) return false;
  return isatty(STDOUT_FILENO) != 0 || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

}  // namespace

StdoutSink::StdoutSink() : lineFlushed_(WatchedOutput()) { buffer_.reserve(kBufferSize); }

StdoutSink::~StdoutSink() { Flush(); }

void StdoutSink::Append(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  if (bytes.size() > kBufferSize) {
    WriteOut(bytes);
  } else {
    buffer_.append(bytes);
  }
}

void StdoutSink::Flush() {
  WriteOut(buffer_);
  buffer_.clear();
}

void StdoutSink::WriteOut(std::string_view bytes) {
  if (!broken_) broken_ = !WriteAll(STDOUT_FILENO, bytes);
}

void StderrDiagnostics::Report(std::string_view text) {
  std::string line = "quorbix: ";
  line += text;
  // Nothing is left to tell of a failing standard error.
  WriteAll(STDERR_FILENO, conversion_.ForTerminal(line) + "\n");
}

bool ColourModeFromEnvironment() {
  return ColourModeWanted(std::getenv("NO_COLOR"), std::getenv("CLICOLOR_FORCE"),
                          isatty(STDOUT_FILENO) == 1);
}

}  // namespace quorbix

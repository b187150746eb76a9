#include "host/posix_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

StdoutSink::StdoutSink() : buffer_(new char[kBufferSize]), lineFlushed_(WatchedOutput()) {}

StdoutSink::~StdoutSink() { Flush(); }

void StdoutSink::Append(std::string_view bytes) {
  if (bytes.size() > kBufferSize - used_) [[unlikely]] {
    AppendNotFitting(bytes);
    return;
  }
  // An empty view may have no data at all, which memcpy must not be given.
  if (!bytes.empty()) std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void StdoutSink::AppendNotFitting(std::string_view bytes) {
  Flush();
  if (bytes.size() > kBufferSize) {
    WriteOut(bytes);
  } else {
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());  // not empty: it did not fit
    used_ = bytes.size();
  }
}

void StdoutSink::Flush() {
  WriteOut(std::string_view(buffer_.get(), used_));
  used_ = 0;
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

#include "platform/posix_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace quorbix {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}  // namespace

StdoutSink::StdoutSink() { buffer_.reserve(kBufferSize); }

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
  while (!broken_ && !bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      broken_ = true;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool ColourModeFromEnvironment() {
  return ColourModeWanted(std::getenv("NO_COLOR"), std::getenv("CLICOLOR_FORCE"),
                          isatty(STDOUT_FILENO) == 1);
}

}  // namespace quorbix

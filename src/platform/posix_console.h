// Standard output on a POSIX host, for the console.
#pragma once

#include <string>
#include <string_view>

#include "platform/ansi_console.h"

namespace quorbix {

// Collects the console's bytes in one large buffer and writes them to standard output when it
// fills and on Flush, never splitting one Append across two writes (so a signal's reset escape
// cannot land inside another escape). Output that cannot be written is dropped: the console
// has nowhere to report it.
class StdoutSink : public ByteSink {
 public:
  StdoutSink();
  ~StdoutSink() override;
  void Append(std::string_view bytes) override;
  void Flush();

 private:
  void WriteOut(std::string_view bytes);

  std::string buffer_;
  bool broken_ = false;
};

// Colour mode from NO_COLOR, CLICOLOR_FORCE and whether standard output is a terminal.
bool ColourModeFromEnvironment();

}  // namespace quorbix

// Standard output on a POSIX host, for the console.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/ansi_console.h"
#include "host/posix_charset.h"
#include "platform/diagnostics.h"

namespace quorbix {

// Collects the console's bytes in one large buffer and writes them to standard output when it
// fills, on Flush, and at the end of each line when standard output is a terminal or a pipe
// (someone watches the progress; a file or /dev/null takes the text in large writes), never
// splitting one Append across two writes (so a signal's reset escape cannot land inside another
// escape). Output that cannot be written is dropped: the console has nowhere to report it.
class StdoutSink : public ByteSink {
 public:
  StdoutSink();
  ~StdoutSink() override;
  void Append(std::string_view bytes) override;
  void LineEnded() override {
    if (lineFlushed_) Flush();
  }
  void Flush();

 private:
  // Out of line, so that the usual append's way saves no registers for it.
  [[gnu::noinline]] void AppendNotFitting(std::string_view bytes);
  void WriteOut(std::string_view bytes);

  // The bytes not yet written: the first used_ of the buffer.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool broken_ = false;
  bool lineFlushed_;
};

// Diagnostics on standard error, converted as the console's text is; each line goes out in one
// write, unbuffered, so that it shows even when the run dies next.
class StderrDiagnostics final : public Diagnostics {
 public:
  explicit StderrDiagnostics(Cp850Conversion& conversion) : conversion_(conversion) {}
  void Report(std::string_view text) override;

 private:
  Cp850Conversion& conversion_;
};

// Colour mode from NO_COLOR, CLICOLOR_FORCE and whether standard output is a terminal.
bool ColourModeFromEnvironment();

}  // namespace quorbix

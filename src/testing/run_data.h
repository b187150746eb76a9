// The values a run hands its phases, filled by hand, and the services of a run over an
// in-memory file system: what the phase and report tests start from.
#pragma once

#include <functional>

#include "state/error_blocks.h"
#include "state/run_context.h"
#include "state/run_values.h"
#include "testing/memory_file_system.h"
#include "testing/recording_console.h"
#include "testing/recording_diagnostics.h"

namespace quorbix::testing {

struct RunData {
  RunSettings settings;
  SectorTable sectors;
  CommentLines comments;
  StarMap starMap;
  Census census;

  ReportInput Input() const { return ReportInput{settings, sectors, comments, starMap, census}; }
};

// A console, a file system and standard error, recorded, and a run context over them.
struct TestServices {
  RecordingConsole console;
  MemoryFileSystem fs;
  RecordingDiagnostics diagnostics;
  RunContext context{fs, diagnostics};

  // Runs `body` under the run's catch-all; returns the exit status.
  int Catch(const std::function<void()>& body) { return RunWithCatchAll(console, context, body); }
};

}  // namespace quorbix::testing

// What every phase of a run may use besides the values it reads: the host's file system and
// standard error, and the run's bookkeeping. The run's data travel as values (run_values.h).
#pragma once

#include <string>
#include <vector>

#include "platform/diagnostics.h"
#include "platform/file_system.h"

namespace quorbix {

// The cause of an error 99: an input past a limit of the data model, a file that could not be
// read or written, or anything else, which is a fault of the program.
enum class UnexpectedFailure { kNone, kLimit, kInputOutput, kOther };

struct RunContext {
  explicit RunContext(FileSystem& fileSystem, Diagnostics& diagnostics = NoDiagnostics::Instance())
      : fileSystem(fileSystem), diagnostics(diagnostics) {}

  FileSystem& fileSystem;
  Diagnostics& diagnostics;

  // The files the run reads, as resolved DOS paths, entered by the phases that open them: no
  // output of the run may be one of them.
  std::vector<std::string> inputFiles;
  // What ended the run as error 99, for the tests and fuzz targets that judge it.
  UnexpectedFailure unexpectedFailure = UnexpectedFailure::kNone;
};

}  // namespace quorbix

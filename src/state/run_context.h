// What every phase of a run may use besides the values it reads: the host's file system and
// standard error, and the run's bookkeeping. The run's data travel as values (run_values.h).
#pragma once

#include <string>
#include <string_view>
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
  // The host's default language of the texts (QUORBIX_IDIOMA), as given; empty for none.
  std::string hostLanguage;

  // Every warning of the run goes here: reported on the diagnostics and kept, so that a strict
  // run can end on the first before it writes anything. Errors use diagnostics.Report.
  void Warn(std::string_view text) {
    diagnostics.Report(text);
    warnings.emplace_back(text);
  }
  // The warnings so far, in their order (CP850).
  std::vector<std::string> warnings;

  // The command tail as it was typed, its case kept (CP850): the diagnostics name a path or a
  // word as the user typed it, where the tail upper-cased it.
  std::string typedTail;

  // The files the run reads, as resolved DOS paths, entered by the phases that open them: no
  // output of the run may be one of them.
  std::vector<std::string> inputFiles;
  // What ended the run as error 99, for the tests and fuzz targets that judge it.
  UnexpectedFailure unexpectedFailure = UnexpectedFailure::kNone;
};

}  // namespace quorbix

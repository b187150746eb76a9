// Error and warning blocks, and the end of a run.
//
// ReportError writes its block and ends the run by throwing RunEnded, which RunProgram turns
// into the exit status; nothing inside the phases calls exit(). Any other exception that leaves
// a phase reaches the one catch-all in RunProgram and ends the run as error 99.
#pragma once

#include <functional>

#include "base/error_codes.h"
#include "state/run_state.h"

namespace quorbix {

// Writes the error block of `code` and ends the run with `code` as exit status.
[[noreturn]] void ReportError(RunState& state, ErrorCode code);
// Writes the warning block of `code`; the run goes on.
void ReportWarning(RunState& state, WarningCode code);
// An error block whose fixed lines are followed by one more: the offending line or file.
[[noreturn]] void ReportErrorWithLine(RunState& state, ErrorCode code, std::string_view line);
// An error 5 block: its two fixed lines are followed by the offending line.
[[noreturn]] void ReportIncompleteRectangleLine(RunState& state, std::string_view line);

// Runs `body` under the catch-all and returns the exit status: 0 when it returns, the code of
// the error that ended it, or 99 for any other failure, whose cause it keeps in
// state.unexpectedFailure. A LimitExceeded also gives its text as a diagnostic.
int RunWithCatchAll(RunState& state, const std::function<void(RunState&)>& body);

}  // namespace quorbix

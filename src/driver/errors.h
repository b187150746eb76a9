// Error and warning blocks, and the end of a run.
//
// ReportError writes its block and ends the run by throwing RunEnded, which RunProgram turns
// into the exit status; nothing inside the phases calls exit(). Any other exception that leaves
// a phase reaches the one catch-all in RunProgram and ends the run as error 99.
#pragma once

#include <exception>
#include <functional>

#include "driver/run_state.h"

namespace quorbix {

inline constexpr int kErrorMissingConfiguration = 1;
inline constexpr int kErrorMissingSection = 2;
inline constexpr int kErrorMissingReportDirectory = 3;
inline constexpr int kErrorMissingMap = 4;
inline constexpr int kErrorIncompleteRectangleLine = 5;
inline constexpr int kErrorUnexpected = 99;

inline constexpr int kWarningNoGameName = 1;
inline constexpr int kWarningNoPlanetsToComplete = 2;

// Thrown to end the run with an exit status: after an error block, or after the help screen.
class RunEnded : public std::exception {
 public:
  explicit RunEnded(int status) : status_(status) {}
  int status() const { return status_; }
  const char* what() const noexcept override { return "run ended"; }

 private:
  int status_;
};

// Writes the error block of `code` and ends the run with `code` as exit status.
[[noreturn]] void ReportError(RunState& state, int code);
// Writes the warning block of `code`; the run goes on.
void ReportWarning(RunState& state, int code);
// An error 5 block: its two fixed lines are followed by the offending line.
[[noreturn]] void ReportIncompleteRectangleLine(RunState& state, std::string_view line);

// Runs `body` under the catch-all and returns the exit status: 0 when it returns, the code of
// the error that ended it, or 99 for any other failure.
int RunWithCatchAll(RunState& state, const std::function<void(RunState&)>& body);

}  // namespace quorbix

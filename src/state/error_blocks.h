// Error and warning blocks, and the end of a run.
//
// A phase that meets an error raises it (ReportError and the like throw ErrorRaised); the one
// catch-all, RunWithCatchAll, writes the error's block on the console and turns it into the exit
// status, so no phase needs the console and none calls exit(). Any other exception that leaves a
// phase ends the run there as error 99.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/error_codes.h"
#include "platform/console.h"
#include "state/run_context.h"

namespace quorbix {

// An error that ends the run: its block's code, and the line that follows the block's fixed
// lines (the offending line or file), if any.
class ErrorRaised : public std::exception {
 public:
  explicit ErrorRaised(ErrorCode code) : code_(code) {}
  ErrorRaised(ErrorCode code, std::string_view line) : code_(code), line_(line), hasLine_(true) {}
  ErrorCode code() const { return code_; }
  const std::string* line() const { return hasLine_ ? &line_ : nullptr; }
  const char* what() const noexcept override { return "run ended by an error"; }

 private:
  ErrorCode code_;
  std::string line_;
  bool hasLine_ = false;
};

// Ends the run with the error block of `code`.
[[noreturn]] void ReportError(ErrorCode code);
// An error block whose fixed lines are followed by one more: the offending line or file.
[[noreturn]] void ReportErrorWithLine(ErrorCode code, std::string_view line);
// An error 5 block: its two fixed lines are followed by the offending line.
[[noreturn]] void ReportIncompleteRectangleLine(std::string_view line);

// Writes the warning block of `code`; the run goes on.
void ReportWarning(Console& console, WarningCode code);

// Runs `body` under the catch-all and returns the exit status: 0 when it returns, the code of
// the error that ended it (its block written on `console`), or 99 for any other failure, whose
// cause it keeps in context.unexpectedFailure. A failure's text goes to the diagnostics.
int RunWithCatchAll(Console& console, RunContext& context, const std::function<void()>& body);

}  // namespace quorbix

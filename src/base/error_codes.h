// The numbered error and warning blocks a run can end with or show, and the end of a run.
#pragma once

#include <exception>

namespace quorbix {

// An error block's number is the run's exit status.
enum class ErrorCode {
  kMissingConfiguration = 1,
  kMissingSection = 2,
  kMissingReportDirectory = 3,
  kMissingMap = 4,
  kIncompleteRectangleLine = 5,
  kReportReplacesGameFile = 6,
  kDamagedResultFile = 7,
  kDamagedHistory = 8,
  kWarningInStrictMode = 9,
  kUnexpected = 99,
};

enum class WarningCode {
  kNoGameName = 1,
  kNoPlanetsToComplete = 2,
};

constexpr int ExitStatus(ErrorCode code) { return static_cast<int>(code); }

// Thrown to end the run with an exit status: after an error block, or after the help screen.
class RunEnded : public std::exception {
 public:
  explicit RunEnded(int status) : status_(status) {}
  int status() const { return status_; }
  const char* what() const noexcept override { return "run ended"; }

 private:
  int status_;
};

}  // namespace quorbix

// A whole run of the program on an in-memory file system, for the driver's tests.
#pragma once

#include <string>

#include "driver/run_sequence.h"
#include "testing/run_data.h"

namespace quorbix::testing {

struct ProgramRun : TestServices {
  explicit ProgramRun(std::string tail) : commandTail(std::move(tail)) {}
  // Runs the program on the command tail; returns its exit status.
  int Run() { return RunProgram(console, context, commandTail); }
  std::string commandTail;
};

}  // namespace quorbix::testing

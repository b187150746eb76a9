// Arbitrary bytes as the command tail: splitting and applying the options end with status 0
// or error 99, and the ArgumentTable never holds more than 25 arguments of 80 characters.
#include <cmath>

#include "base/text_helpers.h"
#include "driver/command_line.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "state/error_blocks.h"
#include "testing/recording_console.h"

namespace quorbix::fuzz {

namespace {

// Every blank ends one argument, and text after the last blank makes one more.
int ExpectedArgumentCount(const std::string& tail) {
  if (tail.empty()) return 0;
  int count = 0;
  for (char c : tail) count += c == ' ' ? 1 : 0;
  return count + (tail.back() == ' ' ? 0 : 1);
}

}  // namespace

void CheckCommandTail(std::string_view input) {
  const std::string tail = ReadCommandTail(input);
  for (char c : tail) {
    Require(!(c >= 'a' && c <= 'z') && c != '\r' && c != '\0', "tail not in capitals or not cut");
  }
  Require(tail.empty() || tail.front() != ' ', "tail begins with a blank");

  RecordingConsole console;
  MemoryFileSystem fs;
  RunContext context(fs);
  ArgumentTable table;
  RunSettings settings;
  const int status = RunWithCatchAll(console, context, [&] {
    table = SplitCommandLine(input);
    ApplyOptions(table, settings, context);
  });
  RequireNamedCause(context, status);

  Require(status == 0 || status == ExitStatus(ErrorCode::kUnexpected),
          "status " + std::to_string(status));
  Require(table.argumentCount >= 0 && table.argumentCount <= 25, "argumentCount out of range");
  const int expected = ExpectedArgumentCount(tail);
  if (expected > 25) {
    Require(status == ExitStatus(ErrorCode::kUnexpected), "a 26th argument was accepted");
    return;
  }
  Require(table.argumentCount == expected, "argumentCount " + std::to_string(table.argumentCount) +
                                               ", expected " + std::to_string(expected));
  for (int i = 1; i <= table.argumentCount; ++i) {
    Require(
        table.records[i].key.size() == kFieldWidth && table.records[i].value.size() == kFieldWidth,
        "argument field not 80 characters");
  }
  // Within 25 arguments only a P value outside the 16-bit range fails.
  bool outOfRange = false;
  for (int i = 1; i <= table.argumentCount; ++i) {
    if (TrimSpaces(table.records[i].key) != "P") continue;
    const double rounded = RoundHalfEven(NumericValue(TrimSpaces(table.records[i].value)));
    outOfRange = outOfRange || !(rounded >= -32768.0 && rounded <= 32767.0);
  }
  Require((status == ExitStatus(ErrorCode::kUnexpected)) == outOfRange,
          "status " + std::to_string(status) + " does not follow the P values");
}

}  // namespace quorbix::fuzz

QUORBIX_FUZZ_TARGET(quorbix::fuzz::CheckCommandTail)

/*
 * Turns the text of an environment variable into a bounded wait, and spends that wait in a polling
 * loop. SecondsFrom alone judges a value, so LockWaitFrom, which picks the wait, and
 * LockWaitWarning, which explains a refusal, agree on what is usable. TakeInTurn takes the
 * finished wait and keeps nothing between calls.
 */
#include "host/lock_wait.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "platform/diagnostics.h"

namespace quorbix {

namespace {

// Digits with at most one decimal point among or after them: no sign, blank, exponent or
// other base, which strtod would take too.
bool IsPlainNumber(std::string_view text) {
  const bool digits =
      std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const bool rest = std::all_of(text.begin(), text.end(),
                                [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
  return digits && rest && std::count(text.begin(), text.end(), '.') <= 1;
}

// The seconds `value` asks for, or nullopt when it asks for none that can be used.
std::optional<double> SecondsFrom(std::string_view value) {
  if (!IsPlainNumber(value)) return std::nullopt;
  // strtod needs a terminating null, which a string_view does not promise, hence the copy.
  const double seconds = std::strtod(std::string(value).c_str(), nullptr);
  // An endless run of digits comes out of strtod as infinity and stops here too, so the product in
  // LockWaitFrom stays in range.
  if (seconds > kLongestLockWaitSeconds) return std::nullopt;
  return seconds;
}

}  // namespace

std::chrono::milliseconds LockWaitFrom(std::string_view value) {
  const std::optional<double> seconds = SecondsFrom(value);
  if (!seconds) return kDefaultLockWait;
  return std::chrono::milliseconds(static_cast<long long>(std::llround(*seconds * 1000)));
}

std::optional<std::string> LockWaitWarning(std::optional<std::string_view> value) {
  if (!value || value->empty() || SecondsFrom(*value)) return std::nullopt;
  // Shown as ASCII: the value's bytes are the environment's, in no known character set.
  std::string shown(*value);
  // A byte above 0x7F is negative where char is signed and above '~' where it is not; either way
  // it becomes "?", one for each byte.
  for (char& c : shown) {
    if (c < ' ' || c > '~') c = '?';
  }
  return FormatText(Text850("{1}={2} no es un número de segundos de 0 a 86400 (los decimales tras "
                            "un punto): se espera {3} a otra ejecución"),
                    {kLockWaitVariable, shown, WaitText(kDefaultLockWait)});
}

std::optional<std::string> LockWaitWarningFromEnvironment() {
  const char* value = std::getenv(kLockWaitVariable);
  return LockWaitWarning(value != nullptr ? std::optional<std::string_view>(value) : std::nullopt);
}

std::string WaitText(std::chrono::milliseconds wait) {
  // Rounding comes before the test for whole seconds, so that a carry is seen: 2960 ms is 30
  // tenths, "3 s", while 2540 ms is 25 tenths, "2,5 s".
  const long long tenths = std::llround(static_cast<double>(wait.count()) / 100);
  if (tenths % 10 == 0) return FormatText(Text850("{1} s"), {NumberText(tenths / 10)});
  return FormatText(Text850("{1},{2} s"), {NumberText(tenths / 10), NumberText(tenths % 10)});
}

std::string WaitedText(std::chrono::milliseconds wait) {
  return FormatText(Text850("se esperó {1} a que terminara"), {WaitText(wait)});
}

LockAttempt TakeInTurn(const std::function<LockAttempt()>& attempt, std::string_view shownFolder,
                       std::chrono::milliseconds wait, Diagnostics& diagnostics,
                       const std::function<void()>& giveUp) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool told = false;
  for (;;) {
    const LockAttempt result = attempt();
    if (result != LockAttempt::kBusy) return result;
    // Looked at after a try, so a wait of 0 still gets one, and before the message, so a run that
    // gives up at once never says it waits. The loop relies on giveUp throwing: if it returned,
    // the tries would go on.
    if (std::chrono::steady_clock::now() >= deadline) giveUp();
    if (!told) {
      diagnostics.Report(FormatText(
          Text850("otra ejecución escribe en {1}: se espera a que termine"), {shownFolder}));
      told = true;
    }
    std::this_thread::sleep_for(kLockPollInterval);
  }
}

}  // namespace quorbix

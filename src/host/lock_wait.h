// How long a run waits for another that writes to the same folder.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/diagnostics.h"

namespace quorbix {

inline constexpr std::chrono::milliseconds kDefaultLockWait{30'000};
// The longest wait that may be asked for: a day.
inline constexpr double kLongestLockWaitSeconds = 86'400;
// The variable that sets the wait.
inline constexpr const char* kLockWaitVariable = "QUORBIX_LOCK_WAIT";

// The wait QUORBIX_LOCK_WAIT asks for: `value` in seconds (digits, decimals after a point, 0 for
// none); kDefaultLockWait when it is empty, no such number or longer than a day.
std::chrono::milliseconds LockWaitFrom(std::string_view value);

// The warning of the run for a QUORBIX_LOCK_WAIT of `value` that LockWaitFrom does not take as
// given (CP850, naming the value and the wait used instead); nullopt for a number of seconds it
// takes, an empty value or none.
std::optional<std::string> LockWaitWarning(std::optional<std::string_view> value);
// The same for the process's own environment.
std::optional<std::string> LockWaitWarningFromEnvironment();

// A wait as the messages say it: seconds to the tenth, with the language's decimal mark ("0,5 s"
// in Spanish, "0.5 s" in English, "30 s").
std::string WaitText(std::chrono::milliseconds wait);
// The end of a message of a wait that is over: "se esperó 0,5 s a que terminara" (CP850).
std::string WaitedText(std::chrono::milliseconds wait);

// What one try at a folder's lock came to.
enum class LockAttempt { kTaken, kBusy, kUnsupported };
// How often a waiting run tries again.
inline constexpr std::chrono::milliseconds kLockPollInterval{20};

// The one way every host waits its turn: tries `attempt` until it is not kBusy, saying once on
// `diagnostics` that another run writes in `shownFolder`; when `wait` is over first, calls
// `giveUp`, which throws. Returns the last try's kTaken or kUnsupported. The host's attempt
// lets its termination signals through between tries, so that one can end the wait.
LockAttempt TakeInTurn(const std::function<LockAttempt()>& attempt, std::string_view shownFolder,
                       std::chrono::milliseconds wait, Diagnostics& diagnostics,
                       const std::function<void()>& giveUp);

}  // namespace quorbix

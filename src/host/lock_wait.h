// How long a run waits for another that writes to the same folder.
#pragma once

#include <chrono>
#include <string_view>

namespace quorbix {

inline constexpr std::chrono::milliseconds kDefaultLockWait{30'000};
// The longest wait that may be asked for: a day.
inline constexpr double kLongestLockWaitSeconds = 86'400;

// The wait QUORBIX_LOCK_WAIT asks for: `value` in seconds (decimals allowed, 0 for none);
// kDefaultLockWait when it is empty, no number, negative or longer than a day.
std::chrono::milliseconds LockWaitFrom(std::string_view value);

}  // namespace quorbix

#include "host/lock_wait.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace quorbix {

std::chrono::milliseconds LockWaitFrom(std::string_view value) {
  if (value.empty()) return kDefaultLockWait;
  const std::string text(value);
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !(seconds >= 0) || seconds > kLongestLockWaitSeconds) return kDefaultLockWait;
  return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

}  // namespace quorbix

#include "host/lock_wait.h"

#include <gtest/gtest.h>

namespace quorbix {
namespace {

TEST(LockWait, SecondsWithDecimalsOrTheDefault) {
  struct Case {
    const char* value;
    long long milliseconds;
  };
  for (const Case& c : {Case{"", 30'000}, Case{"0", 0}, Case{"0.3", 300}, Case{"2", 2'000},
                        Case{"86400", 86'400'000}, Case{"-1", 30'000}, Case{"5s", 30'000},
                        Case{"nan", 30'000}, Case{"1e9", 30'000}}) {
    EXPECT_EQ(LockWaitFrom(c.value).count(), c.milliseconds) << c.value;
  }
}

}  // namespace
}  // namespace quorbix

#include "host/lock_wait.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "base/message_catalogue.h"
#include "testing/recording_diagnostics.h"

namespace quorbix {
namespace {

TEST(LockWait, SecondsWithDecimalsOrTheDefault) {
  struct Case {
    const char* value;
    long long milliseconds;
  };
  for (const Case& c :
       {Case{"", 30'000}, Case{"0", 0}, Case{"0.3", 300}, Case{"2", 2'000}, Case{".5", 500},
        Case{"7.", 7'000}, Case{"86400", 86'400'000}, Case{"-1", 30'000}, Case{"5s", 30'000},
        Case{"nan", 30'000}, Case{"1e9", 30'000}, Case{"1e2", 30'000}, Case{"0x10", 30'000},
        Case{" 5", 30'000}, Case{"+5", 30'000}, Case{"1,5", 30'000}, Case{"1.2.3", 30'000},
        Case{".", 30'000}, Case{"86400.1", 30'000}}) {
    EXPECT_EQ(LockWaitFrom(c.value).count(), c.milliseconds) << c.value;
    // Warned of exactly when the value is set and not taken as given.
    const bool taken = c.milliseconds != 30'000 || std::string_view(c.value) == "30";
    EXPECT_EQ(LockWaitWarning(c.value).has_value(), !taken && *c.value != '\0') << c.value;
  }
  EXPECT_EQ(LockWaitWarning(std::nullopt), std::nullopt);
  EXPECT_EQ(LockWaitWarning("-1\xC3\xA9\n"),
            "QUORBIX_LOCK_WAIT=-1??? no es un n\xA3mero de segundos de 0 a 86400 (los decimales "
            "tras un punto): se espera 30 s a otra ejecuci\xA2n");
}

TEST(LockWait, SaidInSecondsToTheTenth) {
  struct Case {
    long long milliseconds;
    const char* text;
  };
  for (const Case& c : {Case{0, "0 s"}, Case{49, "0 s"}, Case{50, "0,1 s"}, Case{300, "0,3 s"},
                        Case{500, "0,5 s"}, Case{1'000, "1 s"}, Case{2'540, "2,5 s"},
                        Case{2'960, "3 s"}, Case{30'000, "30 s"}, Case{86'400'000, "86400 s"}}) {
    EXPECT_EQ(WaitText(std::chrono::milliseconds(c.milliseconds)), c.text) << c.milliseconds;
  }
  // English writes a decimal point.
  UseLanguage(*FindLanguage("EN"));
  EXPECT_EQ(WaitText(std::chrono::milliseconds(2'540)), "2.5 s");
  EXPECT_EQ(WaitText(std::chrono::milliseconds(30'000)), "30 s");
  EXPECT_EQ(*LockWaitWarning("x"),
            "QUORBIX_LOCK_WAIT=x is not a number of seconds from 0 to 86400 (decimals after a "
            "point): another run is waited for 30 s");
  UseLanguage(SourceLanguage());
}

// Every host waits its turn the same way: it tries until the lock is taken or cannot be had that
// way, says once that it waits, and gives up when the wait is over.
TEST(LockWait, TakesItsTurnSayingOnceThatItWaits) {
  using enum LockAttempt;
  struct Case {
    std::vector<LockAttempt> tries;  // what each try comes to; busy after them
    long long waitMilliseconds;
    LockAttempt result;     // kBusy: the wait ends
    std::size_t triesMade;  // 0: as many as the wait allows
    std::size_t lines;
  };
  for (const Case& c :
       {Case{{kTaken}, 0, kTaken, 1, 0}, Case{{kUnsupported}, 0, kUnsupported, 1, 0},
        Case{{kBusy, kBusy, kTaken}, 10'000, kTaken, 3, 1},
        Case{{kBusy, kUnsupported}, 10'000, kUnsupported, 2, 1}, Case{{}, 0, kBusy, 1, 0},
        Case{{}, 50, kBusy, 0, 1}}) {
    RecordingDiagnostics diagnostics;
    std::size_t made = 0;
    const auto attempt = [&] { return made < c.tries.size() ? c.tries[made++] : (++made, kBusy); };
    LockAttempt result = kBusy;
    try {
      result = TakeInTurn(attempt, "juego", std::chrono::milliseconds(c.waitMilliseconds),
                          diagnostics, [] { throw std::runtime_error("over"); });
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(result, c.result) << c.tries.size();
    if (c.triesMade != 0) {
      EXPECT_EQ(made, c.triesMade);
    }
    EXPECT_EQ(diagnostics.lines.size(), c.lines);
    if (!diagnostics.lines.empty()) {
      EXPECT_EQ(diagnostics.lines[0],
                "otra ejecuci\xA2n escribe en juego: se espera a que termine");
    }
  }
}

}  // namespace
}  // namespace quorbix

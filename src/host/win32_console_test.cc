// The Windows consoles: a real screen buffer's characters and attributes, and redirected output.
#include "host/win32_console.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/cp850.h"
#include "host/win32_termination.h"

namespace quorbix {
namespace {

// Gives each test a screen buffer of its own, never made the active one, and reads its cells back.
// TearDown also runs after a skipped or failed SetUp, hence its check of the handle.
class ScreenBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocConsole();  // fails harmlessly when the process has a console already
    screen_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen_ == INVALID_HANDLE_VALUE) {
      // Wine gives a console only to a process started on a terminal: CTest runs these tests
      // once more in a pseudo-terminal, where they must not be skipped.
      if (std::getenv("QUORBIX_REQUIRE_CONSOLE") != nullptr)
        FAIL() << "no console to make a screen buffer on";
      GTEST_SKIP() << "no console to make a screen buffer on";
    }
    SetConsoleTextAttribute(screen_, 0x1E);  // the user's own colours: yellow on blue
  }
  void TearDown() override {
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
  }

  std::wstring Characters(SHORT x, SHORT y, DWORD count) {
    std::wstring text(count, L'\0');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen_, text.data(), count, {x, y}, &read);
    // Cut to the cells really read, so a failed read compares as empty text and not as a row of
    // null characters.
    text.resize(read);
    return text;
  }
  std::vector<WORD> Attributes(SHORT x, SHORT y, DWORD count) {
    std::vector<WORD> attributes(count);
    DWORD read = 0;
    ReadConsoleOutputAttribute(screen_, attributes.data(), count, {x, y}, &read);
    attributes.resize(read);
    return attributes;
  }
  CONSOLE_SCREEN_BUFFER_INFO Info() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(screen_, &info);
    return info;
  }

  HANDLE screen_ = INVALID_HANDLE_VALUE;
};

TEST_F(ScreenBufferTest, ColoursAreTheBuffersAttributesAndAreRestoredAtTheEnd) {
  ScreenBufferConsole console(screen_, true);
  // Light green (10) on blue (1) makes the attribute 0x1A, which the clearing below spreads over
  // the buffer.
  console.SetColours(kLightGreen, kBlue);
  console.ClearScreen();
  static constexpr auto kText = Cp850("Año");
  console.Write(kText.view());
  console.SetForeground(kWhite);  // the background stays
  console.Write("!");
  console.EndLine();
  console.SetBackground(kBlack);
  console.Write("x");
  // No EndLine follows the "x", so Finish has to write it before it restores the colours.
  console.Finish();

  EXPECT_EQ(Characters(0, 0, 5), L"A\u00f1o! ");
  // The letters keep 0x1A although no line ended before SetForeground: the pending text was
  // written first. The "!" then gets 0x1F.
  EXPECT_EQ(Attributes(0, 0, 4), (std::vector<WORD>{0x1A, 0x1A, 0x1A, 0x1F}));
  // A cell far from any text, so its colour can only come from the clearing.
  EXPECT_EQ(Attributes(40, 5, 1), std::vector<WORD>{0x1A});  // the cleared screen's colours
  EXPECT_EQ(Characters(0, 1, 1), L"x");
  // Black replaces the background bits alone: 0x1F becomes 0x0F.
  EXPECT_EQ(Attributes(0, 1, 1), std::vector<WORD>{0x0F});
  EXPECT_EQ(Info().wAttributes, 0x1E);
}

TEST_F(ScreenBufferTest, CtrlCPutsBackTheOriginalColours) {
  ScreenBufferConsole console(screen_, true);
  SetAttributesRestoredOnTermination(screen_, console.originalAttributes());
  console.SetColours(kLightGreen, kBlack);
  console.Write("x");
  // The attribute changes at once, without waiting for the end of a line.
  EXPECT_EQ(Info().wAttributes, 0x0A);
  // Called directly, with no real Ctrl+C raised in the test process. Finish has not run, so the
  // restored 0x1E below comes from this call.
  CleanUpForTermination();
  EXPECT_EQ(Info().wAttributes, 0x1E);
  // The registration names screen_, which TearDown closes, so it must not outlast the test.
  ClearAttributesRestoredOnTermination();
}

TEST_F(ScreenBufferTest, ClearingHomesTheCursor) {
  ScreenBufferConsole console(screen_, true);
  console.Write("abc");
  // Puts the text on the screen and the cursor on the second row, so the checks below have
  // something to see undone.
  console.EndLine();
  console.ClearScreen();
  EXPECT_EQ(Characters(0, 0, 3), L"   ");
  const COORD cursor = Info().dwCursorPosition;
  EXPECT_EQ(cursor.X, 0);
  EXPECT_EQ(cursor.Y, 0);
}

TEST_F(ScreenBufferTest, WithoutColourModeOnlyTextIsWritten) {
  ScreenBufferConsole console(screen_, false);
  console.Write("abc");
  console.ClearScreen();
  console.SetColours(kLightGreen, kBlue);
  console.Write("d");
  console.Finish();
  // The "d" directly after "abc" shows that ClearScreen neither blanked the text nor moved the
  // cursor.
  EXPECT_EQ(Characters(0, 0, 4), L"abcd");
  EXPECT_EQ(Attributes(0, 0, 4), std::vector<WORD>(4, 0x1E));
}

class StringSink : public ByteSink {
 public:
  void Append(std::string_view bytes) override { bytes_.append(bytes); }
  // Gathers everything in one string, so a single comparison covers the order of codes and text.
  std::string bytes_;
};

TEST(RedirectedConsole, Utf8TextAndCrLfWithAnsiCodesOnlyInColourMode) {
  static constexpr auto kText = Cp850("Número");
  for (const bool colourMode : {false, true}) {
    StringSink sink;
    RedirectedConsole console(sink, colourMode);
    console.ClearScreen();
    console.SetColours(kLightCyan, kBlack);
    console.WriteLine(kText.view());
    console.ResetColours();
    // In colour mode clearing gives the home and erase codes, then come 96 for light cyan and 40
    // for black. The reset follows the line end because ResetColours is called after WriteLine.
    EXPECT_EQ(sink.bytes_,
              colourMode ? "\x1b[H\x1b[2J\x1b[96m\x1b[40mNúmero\r\n\x1b[0m" : "Número\r\n");
  }
}

}  // namespace
}  // namespace quorbix

/*
 * Compares the exact bytes AnsiConsole sends with expected strings, using sinks that gather
 * everything in one string. The order of escapes, text and line ends is therefore checked along
 * with their content. The colour mode decision is a free function and is tested from a table of
 * its own.
 */
#include "host/ansi_console.h"

#include <gtest/gtest.h>

namespace quorbix {
namespace {

class StringSink : public ByteSink {
 public:
  void Append(std::string_view bytes) override { bytes_.append(bytes); }
  std::string bytes_;
};

// The brackets show which bytes went through the encoder and how the calls divided them; escapes
// and newlines must appear outside them.
void MarkEncoding(std::string& out, std::string_view text) {
  out += '<';
  out += text;
  out += '>';
}

TEST(AnsiConsole, ColoursAndClearingInColourMode) {
  StringSink sink;
  AnsiConsole console(sink, true, MarkEncoding);
  // Written out rather than computed, so that a wrong entry in the palette's reordering shows:
  // colour 1 must give 34, not 31.
  const int foreground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  std::string expected;
  for (int colour = 0; colour < 16; ++colour) {
    console.SetForeground(colour);
    console.SetBackground(colour);
    expected += "\x1b[" + std::to_string(foreground[colour]) + "m";
    // Background codes lie 10 above the foreground ones in both halves: 30 and 40, 90 and 100.
    expected += "\x1b[" + std::to_string(foreground[colour] + 10) + "m";
  }
  EXPECT_EQ(sink.bytes_, expected);

  sink.bytes_.clear();
  console.ClearScreen();
  console.SetForeground(15);
  console.SetForeground(15);  // repeated: written again
  console.WriteLine("Hola");
  // Empty text must not reach the encoder, which would leave "<>" in the output.
  console.Write("");
  console.ResetColours();
  EXPECT_EQ(sink.bytes_, "\x1b[H\x1b[2J\x1b[97m\x1b[97m<Hola>\n\x1b[0m");
}

TEST(AnsiConsole, WithoutColourModeOnlyTextIsWritten) {
  StringSink sink;
  AnsiConsole console(sink, false, MarkEncoding);
  console.ClearScreen();
  // Both colours are within the palette, so only the mode can suppress their escapes.
  console.SetColours(10, 1);
  console.Write("A");
  console.EndLine();
  console.ResetColours();
  EXPECT_EQ(sink.bytes_, "<A>\n");
}

TEST(AnsiConsole, ColourModeDecision) {
  struct Case {
    const char* noColor;
    const char* force;
    bool terminal;
    bool expected;
  };
  // NO_COLOR set to "1" beats both a terminal and a forcing "1". A force value of "0" or "" only
  // fails to force: with "0" the terminal still decides.
  const Case cases[] = {
      {nullptr, nullptr, true, true}, {nullptr, nullptr, false, false}, {"", nullptr, true, true},
      {"1", nullptr, true, false},    {"1", "1", true, false},          {nullptr, "1", false, true},
      {"", "yes", false, true},       {nullptr, "0", false, false},     {nullptr, "", false, false},
      {nullptr, "0", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourModeWanted(c.noColor, c.force, c.terminal), c.expected)
        << (c.noColor ? c.noColor : "unset") << " " << (c.force ? c.force : "unset") << " "
        << c.terminal;
  }
}

}  // namespace
}  // namespace quorbix

namespace quorbix {
namespace {

// A sink that notes where each line ended, as a sink to a terminal writes it out there.
class LineNotingSink : public ByteSink {
 public:
  void Append(std::string_view bytes) override { bytes_.append(bytes); }
  void LineEnded() override { bytes_.append("|"); }
  std::string bytes_;
};

TEST(AnsiConsole, EveryLineEndReachesTheSink) {
  LineNotingSink sink;
  AnsiConsole console(sink, false, [](std::string& out, std::string_view text) { out += text; });
  console.Write("a");
  console.WriteLine("b");
  console.EndLine();
  console.Write("c");
  // Each bar follows its newline, and the empty line gets one too; "c" has none because its line
  // has not ended.
  EXPECT_EQ(sink.bytes_, "ab\n|\n|c");
}

}  // namespace
}  // namespace quorbix

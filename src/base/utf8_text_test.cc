#include "base/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp850.h"

namespace quorbix {
namespace {

bool Detect(const std::vector<std::string>& lines) {
  Utf8Detector detector;
  for (const std::string& line : lines) detector.Feed(line);
  return detector.IsUtf8();
}

TEST(Utf8Detector, DecidesOverTheWholeText) {
  struct Case {
    std::vector<std::string> lines;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {{"NOMPARTIDA=Espa\xC3\xB1"
        "a"},
       true},
      {{"ASCII only", "still ASCII"}, false},  // nothing to convert: CP850 as before
      {{"", "RAZA1=Fed", "\xE2\x82\xAC"}, true},
      {{Cp850("España").str()}, false},
      {{"NOMPARTIDA=Espa\xC3\xB1"
        "a",
        Cp850("Peñas").str()},
       false},                        // mixed: CP850
      {{"\xC0\xAF"}, false},          // overlong "/"
      {{"\xED\xA0\x80"}, false},      // a surrogate
      {{"\xF4\x90\x80\x80"}, false},  // past U+10FFFF
      {{"\xF0\x9F\x98\x80"}, true},   // an emoji
      {{"\xC3"}, false},              // cut short
      // Past the last whole eight bytes of a longer line.
      {{"0123456789\xC3\xB1"}, true},
      {{"0123456789\xC3"}, false},
      {{"\xC3\xB1"
        "0123456789"},
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(Detect(c.lines), c.utf8) << testing::PrintToString(c.lines);
}

TEST(Utf8Detector, FindsAHighByteAtEveryPlaceOfALine) {
  // Plain ASCII lines are passed over a word at a time, the last word overlapping the one
  // before: a sequence or a stray byte must count wherever it stands.
  for (std::size_t size = 2; size <= 40; ++size) {
    EXPECT_FALSE(Detect({std::string(size, 'a')})) << size;
    for (std::size_t at = 0; at + 2 <= size; ++at) {
      std::string line(size, 'a');
      line.replace(at, 2, "\xC3\xB1");
      EXPECT_TRUE(Detect({line})) << "n with tilde at " << at << " of " << size;
      line.replace(at, 2, "a\xA4");
      EXPECT_FALSE(Detect({line})) << "CP850 byte at " << at + 1 << " of " << size;
    }
  }
}

TEST(Utf8ToCp850, ConvertsWhatCp850HoldsAndMarksTheRest) {
  EXPECT_EQ(Utf8ToCp850("Espa\xC3\xB1"
                        "a \xE2\x94\x80"),
            Cp850("España ─").str());
  EXPECT_EQ(Utf8ToCp850("\xE2\x82\xAC\xF0\x9F\x98\x80!"),
            "?"
            "?!");  // euro and emoji: one each
  EXPECT_EQ(Utf8ToCp850("a\xFF"
                        "b"),
            "a?b");
}

TEST(Cp850ToUtf8, ControlCodesBecomeTheScreenGlyphsOnlyWhenAsked) {
  const std::string text = "\x01\t\x1b[31m\x7f\xA4";
  EXPECT_EQ(Cp850ToUtf8(text, false), "\x01\t\x1b[31m\x7f\xC3\xB1");
  EXPECT_EQ(Cp850ToUtf8(text, true),
            "\xE2\x98\xBA\t\xE2\x86\x90[31m\xE2\x8C\x82\xC3\xB1");  // ☺, tab, ←, ⌂, ñ
  EXPECT_EQ(Cp850ToUtf8(std::string("\0\x0d\x0a", 3), true), " \xE2\x99\xAA\xE2\x97\x99");
}

}  // namespace
}  // namespace quorbix

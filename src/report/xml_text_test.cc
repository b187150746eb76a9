#include "report/xml_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/cp850.h"

namespace quorbix {
namespace {

TEST(XmlText, EscapesMarkupReplacesControlsAndConvertsToUtf8) {
  struct Case {
    std::string cp850;
    std::string xml;
  };
  const Case cases[] = {
      {"", ""},
      {"Fed & Liz", "Fed &amp; Liz"},
      {"<b>\"x\"='y'</b>", "&lt;b&gt;&quot;x&quot;=&apos;y&apos;&lt;/b&gt;"},
      {"&amp;", "&amp;amp;"},
      {std::string("a\0b\tc\x1b[31m\x7f", 11), "a?b?c?[31m?"},
      {Cp850("Orión ¿sí?").str(), "Orión ¿sí?"},
      // 0xFF is the no-break space; a CP850 byte never yields an invalid UTF-8 sequence.
      {"\xff\x80", "\xC2\xA0\xC3\x87"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToXmlText(c.cp850), c.xml) << c.cp850;
    std::string appended = "<t>";
    AppendXmlText(appended, c.cp850);
    EXPECT_EQ(appended, "<t>" + c.xml) << c.cp850;
  }
}

TEST(XmlText, NumbersToThreeDecimalsWithoutTrailingZeros) {
  struct Case {
    double value;
    std::string text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      // Whole numbers, across the ways of writing one to four digits and more.
      {0, "0"},
      {-0.0, "0"},
      {7, "7"},
      {42, "42"},
      {100, "100"},
      {3816, "3816"},
      {9999, "9999"},
      {10000, "10000"},
      {-3020, "-3020"},
      {4294967296.0, "4294967296"},
      {-999999999999.0, "-999999999999"},
      // Fractions: trailing zeros dropped, half a thousandth rounded away from zero, and what
      // rounds to nothing written without a sign.
      {1062.5, "1062.5"},
      {0.25, "0.25"},
      {3.816, "3.816"},
      {12.05, "12.05"},
      {0.102, "0.102"},
      {7.1, "7.1"},
      {-0.009, "-0.009"},
      {-2919.692, "-2919.692"},
      {1.0 / 3, "0.333"},
      {2.0 / 3, "0.667"},
      {0.0005, "0.001"},
      {-0.0005, "-0.001"},
      {0.0004, "0"},
      {-0.0004, "0"},
      {1e-300, "0"},
      {1.9996, "2"},
      {-1.9996, "-2"},
      {4294967295.9996, "4294967296"},
      {999999999999.9, "999999999999.9"},
      // From a trillion up, and what is not finite: nine significant digits at most.
      {1e12, "1e+12"},
      {static_cast<double>(-3e38f), "-3.00000001e+38"},
      {inf, "inf"},
      {-inf, "-inf"},
      {std::nan(""), "nan"},
  };
  for (const Case& c : cases) {
    char text[kMaxXmlNumberLength];
    EXPECT_EQ(std::string(text, PutXmlNumber(text, c.value)), c.text) << c.text;
  }
}

TEST(XmlText, WholeNumbersOfAnySize) {
  struct Case {
    long long value;
    std::string text;
  };
  const Case cases[] = {
      {0, "0"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {999, "999"},
      {1000, "1000"},
      {10000, "10000"},
      {-32768, "-32768"},
      {4294967295, "4294967295"},
      {std::numeric_limits<long long>::max(), "9223372036854775807"},
      {std::numeric_limits<long long>::min(), "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    char text[kMaxXmlNumberLength];
    EXPECT_EQ(std::string(text, PutXmlInteger(text, c.value)), c.text) << c.text;
  }
}

}  // namespace
}  // namespace quorbix

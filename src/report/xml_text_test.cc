#include "report/xml_text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorbix

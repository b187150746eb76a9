/*
 * Feeds literal documents to ParseXml: one well-formed, whose element tree is checked piece by
 * piece, and a table of malformed ones that must each throw XmlError.
 */
#include "testing/xml_document.h"

#include <gtest/gtest.h>

#include <string>

namespace quorbix::testing {
namespace {

TEST(XmlDocument, ReadsElementsAttributesAndReferences) {
  const XmlElement root = ParseXml(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c -->\r\n"
      "<svg a=\"1 &amp; &#50;\" b='&quot;&#x41;'>\r\n<g><circle r=\"3\"/></g>"
      "<text>&lt;Ori\xC3\xB3n&gt;</text></svg>\r\n");
  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.Attribute("a"), "1 & 2");
  EXPECT_EQ(root.Attribute("b"), "\"A");
  // A wrong count ends the test here, because the lines below index into children.
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].children[0].Attribute("r"), "3");
  EXPECT_EQ(root.children[1].text, "<Ori\xC3\xB3n>");
  int count = 0;
  VisitElements(root, [&](const XmlElement&, const XmlElement&) { ++count; });
  // The three are g, circle and text; the root itself is not visited.
  EXPECT_EQ(count, 3);
}

TEST(XmlDocument, RejectsWhatIsNotWellFormed) {
  // XML allows 0x7F, so the fault in \x7F\xC3 is the lead byte \xC3 with no continuation byte
  // after it; \xC0\xAF is an overlong form of "/".
  const char* const documents[] = {
      "",
      "<a>",
      "<a></b>",
      "<a/><b/>",
      "<a x=\"1\" x=\"2\"/>",
      "<a x=1/>",
      "<a x=\"<\"/>",
      "<a x=\"1\"y=\"2\"/>",
      "<a>&nbsp;</a>",
      "<a>&amp</a>",
      "<a>&#0;</a>",
      "<a>&#x1B;</a>",
      "<a>x & y</a>",
      "<a>x < y</a>",
      "<a>]]></a>",
      "<a>\x01</a>",
      "<a>\x7F\xC3</a>",
      "<a>\xC0\xAF</a>",
      "<a>\xFF</a>",
      "<a><!-- a -- b --></a>",
      "<!DOCTYPE a><a/>",
      "text<a/>",
  };
  for (const char* document : documents) {
    EXPECT_THROW(ParseXml(document), XmlError) << document;
  }
}

}  // namespace
}  // namespace quorbix::testing

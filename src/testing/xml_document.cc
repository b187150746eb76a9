/*
 * Parses a document by recursive descent into a tree of elements, strictly enough to make a
 * malformed page fail its test. Document checks the encoding of the whole text first, then reads
 * the root; Element calls itself for each child. The methods share the cursor pos_, move it past
 * what they accept, and throw XmlError through Fail at the first error. A document type
 * declaration is not accepted.
 */
#include "testing/xml_document.h"

#include <cstdint>

#include "base/utf8_text.h"

namespace quorbix::testing {

namespace {

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsNameStart(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0xC0;
}
bool IsNameChar(char32_t c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
}
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  XmlElement Document() {
    // Comes first because the parsing below copies bytes without checking them again; it leaves
    // pos_ at 0.
    CheckCharacters();
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    // The declaration is skipped unread, so an encoding named there has no effect: the text must
    // be UTF-8.
    if (Next("<?xml")) SkipPast("?>");
    SkipMisc();
    if (!Next("<")) Fail("no root element");
    XmlElement root = Element();
    SkipMisc();
    if (pos_ != text_.size()) Fail("content after the root element");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw XmlError(what + " at byte " + std::to_string(pos_));
  }

  // Valid UTF-8 of characters XML allows, checked once over the whole document.
  void CheckCharacters() {
    for (std::size_t i = 0; i < text_.size();) {
      const auto lead = static_cast<unsigned char>(text_[i]);
      // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
      // byte such as 0xA9 fits no case and gives 0.
      std::size_t length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
      // Fail reports pos_, so it has to follow the character under test.
      pos_ = i;
      if (length == 0 || i + length > text_.size()) Fail("invalid UTF-8");
      // The shifted mask keeps the lead's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
      // four. C3 A9 gives 3, then 3 << 6 | 0x29, which is 0xE9.
      char32_t c = length == 1 ? lead : lead & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text_[i + k]);
        if ((next & 0xC0) != 0x80) Fail("invalid UTF-8");
        c = (c << 6) | (next & 0x3F);
      }
      // The least value that needs each length, indexed by length. C0 80 decodes to 0, below 0x80,
      // and is refused.
      const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
      if (c < smallest[length]) Fail("overlong UTF-8");
      if (!IsXmlChar(c)) Fail("a character XML does not allow");
      i += length;
    }
    pos_ = 0;
  }

  // Moves only on a match, so callers can try one mark after another.
  bool Next(std::string_view s) {
    if (text_.substr(pos_, s.size()) != s) return false;
    pos_ += s.size();
    return true;
  }
  void SkipPast(std::string_view end) {
    const std::size_t at = text_.find(end, pos_);
    if (at == std::string_view::npos) Fail("unterminated construct");
    pos_ = at + end.size();
  }
  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  void Comment() {
    // XML allows "--" in a comment only as part of its end, so the first one found must begin
    // "-->"; "a -- b" and an ending "--->" both fail.
    const std::size_t at = text_.find("--", pos_);
    if (at == std::string_view::npos || text_.substr(at, 3) != "-->") Fail("bad comment");
    pos_ = at + 3;
  }
  // Blanks, comments and processing instructions outside the root element.
  void SkipMisc() {
    for (;;) {
      SkipSpace();
      if (Next("<!--")) {
        Comment();
      } else if (text_.substr(pos_, 2) == "<?") {
        SkipPast("?>");
      } else {
        return;
      }
    }
  }

  std::string Name() {
    const std::size_t start = pos_;
    if (pos_ >= text_.size() || !IsNameStart(static_cast<unsigned char>(text_[pos_])))
      Fail("a name expected");
    while (pos_ < text_.size() && IsNameChar(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  // At '&': appends the character of the reference.
  void Reference(std::string& out) {
    const std::size_t semicolon = text_.find(';', pos_);
    if (semicolon == std::string_view::npos) Fail("unterminated reference");
    const std::string_view name = text_.substr(pos_ + 1, semicolon - pos_ - 1);
    if (name == "amp") {
      out += '&';
    } else if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else if (name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      // Eight digits at most keep the value within 32 bits: even FFFFFFFF fits. Leading zeros
      // count towards the eight.
      if (digits.empty() || digits.size() > 8) Fail("bad character reference");
      std::uint32_t value = 0;
      for (const char d : digits) {
        int v = -1;
        if (d >= '0' && d <= '9') v = d - '0';
        if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
        if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
        if (v < 0) Fail("bad character reference");
        // "#x41" gives 4, then 4 * 16 + 1 = 65, the letter A.
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
      }
      // The check over the whole document saw only the reference's own characters, so "&#0;" has
      // to be caught here.
      if (!IsXmlChar(value)) Fail("reference to a character XML does not allow");
      AppendUtf8(out, value);
    } else {
      Fail("unknown entity");
    }
    pos_ = semicolon + 1;
  }

  std::string AttributeValue() {
    if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) Fail("quote expected");
    const char quote = text_[pos_++];
    std::string value;
    for (;;) {
      if (pos_ >= text_.size()) Fail("unterminated attribute");
      const char c = text_[pos_];
      if (c == quote) break;
      if (c == '<') Fail("'<' in an attribute");
      if (c == '&') {
        Reference(value);
        continue;
      }
      // A tab or line end written literally becomes a blank, as XML normalises attributes; one
      // written as "&#10;" goes through Reference and is kept.
      value += IsSpace(static_cast<unsigned char>(c)) ? ' ' : c;
      ++pos_;
    }
    ++pos_;
    return value;
  }

  // After '<'.
  XmlElement Element() {
    XmlElement element;
    element.name = Name();
    for (;;) {
      // Remembered to tell whether a blank was passed: a="1"b="2" fails, while "/>" or ">" may
      // follow directly.
      const std::size_t before = pos_;
      SkipSpace();
      if (Next("/>")) return element;
      if (Next(">")) break;
      if (pos_ == before) Fail("blank expected between attributes");
      std::string key = Name();
      SkipSpace();
      if (!Next("=")) Fail("'=' expected");
      SkipSpace();
      // emplace leaves the first value in place and reports false for a repeated name.
      if (!element.attributes.emplace(key, AttributeValue()).second)
        Fail("attribute " + key + " given twice");
    }
    for (;;) {
      if (pos_ >= text_.size()) Fail("element " + element.name + " not closed");
      // The longer marks are tried before the bare "<", which would otherwise take them for a
      // child element.
      if (Next("</")) {
        if (Name() != element.name) Fail("end tag does not match " + element.name);
        SkipSpace();
        if (!Next(">")) Fail("'>' expected");
        return element;
      }
      if (Next("<!--")) {
        Comment();
      } else if (Next("<![CDATA[")) {
        const std::size_t end = text_.find("]]>", pos_);
        if (end == std::string_view::npos) Fail("unterminated CDATA");
        // Copied as it stands: "&" and "<" have no meaning inside CDATA.
        element.text += text_.substr(pos_, end - pos_);
        pos_ = end + 3;
      } else if (text_.substr(pos_, 2) == "<?") {
        SkipPast("?>");
      } else if (Next("<")) {
        // The child's text stays its own. The parent's text before and after it runs together:
        // <p>a<b>x</b>c</p> gives "ac" for p.
        element.children.push_back(Element());
      } else if (text_[pos_] == '&') {
        Reference(element.text);
      } else {
        // XML forbids this sequence in plain text; a ">" alone is accepted.
        if (text_.substr(pos_, 3) == "]]>") Fail("']]>' in character data");
        element.text += text_[pos_++];
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

XmlElement ParseXml(std::string_view document) { return Parser(document).Document(); }

}  // namespace quorbix::testing

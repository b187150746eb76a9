// UTF-8 text the user wrote on a modern host, and the DOS screen's glyphs for control codes:
// the bridges between such text and the program's CP850.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorbix {

// The length of the well-formed UTF-8 sequence that begins `text` (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when it does not begin with one.
std::size_t Utf8SequenceLength(std::string_view text);

// True when all of `text` is well-formed UTF-8 (plain ASCII is).
bool IsWellFormedUtf8(std::string_view text);

// Tells, over every piece of a text fed to it in order, whether the text is UTF-8 that is not
// also plain ASCII: all of it well-formed and at least one multi-byte sequence. CP850 text
// with accents never passes, as its accented letters stand alone where UTF-8 needs a lead byte.
class Utf8Detector {
 public:
  // `piece` must not cut a character: pieces are whole lines.
  void Feed(std::string_view piece);
  bool IsUtf8() const { return valid_ && multiByte_; }

 private:
  bool valid_ = true;
  bool multiByte_ = false;
};

// UTF-8 text in CP850: a character CP850 lacks, or a malformed byte, becomes "?".
std::string Utf8ToCp850(std::string_view utf8);

// CP850 text in UTF-8. With `controlGlyphs`, codes 0 to 31 other than the tab, and 127, become
// the glyphs the DOS screen shows for them (U+263A for 1, U+2302 for 127, ...), so that no
// terminal reads them as controls.
std::string Cp850ToUtf8(std::string_view cp850, bool controlGlyphs);
// As Cp850ToUtf8, appended to `out`.
void AppendCp850AsUtf8(std::string& out, std::string_view cp850, bool controlGlyphs);

// True for the codes that Cp850ToUtf8 shows as glyphs.
constexpr bool IsControlCode(unsigned char byte) {
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}
// The glyph of such a code.
char32_t ControlGlyph(unsigned char byte);

// One code point in UTF-8, appended to `out`.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace quorbix

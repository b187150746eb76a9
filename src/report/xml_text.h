// Text for an XML file: code page 850 converted to UTF-8, markup characters escaped; numbers
// for attributes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorbix {

// The CP850 text as UTF-8 character data, usable both between tags and inside a quoted
// attribute: & < > " ' become references, and the control characters below 32 (which XML 1.0
// forbids, or turns into blanks inside attributes) and 127 become "?".
std::string ToXmlText(std::string_view cp850);
// The same text appended to `out`.
void AppendXmlText(std::string& out, std::string_view cp850);

// The most characters PutXmlNumber or PutXmlInteger put: a sign, twenty digits; a sign, twelve
// digits, a point and three decimals; or nine significant digits with a point, a sign and an
// exponent.
inline constexpr std::size_t kMaxXmlNumberLength = 24;

// Puts `value` at `out`, where kMaxXmlNumberLength characters are free, and returns its end:
// to three decimals without trailing zeros (what rounds to zero is "0"); from a trillion up,
// and when not finite, in at most nine significant digits.
char* PutXmlNumber(char* out, double value);
// Puts the digits of a whole number at `out`, after a minus sign when it is negative, and
// returns their end; kMaxXmlNumberLength characters must be free.
char* PutXmlInteger(char* out, long long value);
// The text PutXmlNumber puts, appended to `out`.
void AppendXmlNumber(std::string& out, double value);

}  // namespace quorbix

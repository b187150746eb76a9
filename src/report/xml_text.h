// Text for an XML file: code page 850 converted to UTF-8, markup characters escaped.
#pragma once

#include <string>
#include <string_view>

namespace quorbix {

// The CP850 text as UTF-8 character data, usable both between tags and inside a quoted
// attribute: & < > " ' become references, and the control characters below 32 (which XML 1.0
// forbids, or turns into blanks inside attributes) and 127 become "?".
std::string ToXmlText(std::string_view cp850);
// The same text appended to `out`.
void AppendXmlText(std::string& out, std::string_view cp850);

}  // namespace quorbix

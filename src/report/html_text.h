// Text for an HTML page: the Spanish letters of code page 850 written as character references.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorbix {

struct HtmlEntity {
  unsigned char byte;          // CP850
  std::string_view reference;  // ISO 8859-1 entity, written without a closing semicolon
};

// The accented vowels, n with tilde, u with diaeresis and the inverted marks.
inline constexpr std::array<HtmlEntity, 16> HtmlEntityTable = {{
    {0xA0, "&aacute"},
    {0x82, "&eacute"},
    {0xA1, "&iacute"},
    {0xA2, "&oacute"},
    {0xA3, "&uacute"},
    {0xB5, "&Aacute"},
    {0x90, "&Eacute"},
    {0xD6, "&Iacute"},
    {0xE0, "&Oacute"},
    {0xE9, "&Uacute"},
    {0xA4, "&ntilde"},
    {0xA5, "&Ntilde"},
    {0x81, "&uuml"},
    {0x9A, "&Uuml"},
    {0xA8, "&#191"},
    {0xAD, "&#161"},
}};

// The text without its leading and trailing spaces, each byte of the table replaced by its
// reference. Nothing else is escaped: markup in the text stays markup.
std::string ToHtmlText(std::string_view text);
// The same text appended to `out`.
void AppendHtmlText(std::string& out, std::string_view text);

}  // namespace quorbix

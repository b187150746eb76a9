// Code page 850 text written as UTF-8, for files whose format requires Unicode.
#pragma once

#include <string>
#include <string_view>

namespace quorbix {

// Each CP850 byte as the UTF-8 sequence of its character; bytes below 0x80 stay as they are.
std::string Cp850ToUtf8(std::string_view cp850);

// Appends the UTF-8 sequence of one code point (below 0x110000) to `out`.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace quorbix

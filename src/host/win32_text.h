// Conversions between the program's CP850 text and the texts Windows works in: UTF-16 for the
// wide API, UTF-8 for output that does not go to a console.
#pragma once

#include <string>
#include <string_view>

namespace quorbix {

std::wstring Cp850ToWide(std::string_view cp850);
// Characters that CP850 lacks become "?".
std::string WideToCp850(std::wstring_view wide);
// Unpaired surrogates become U+FFFD.
std::string WideToUtf8(std::wstring_view wide);
std::wstring Utf8ToWide(std::string_view utf8);
// `wide` in the Windows code page `codePage`: what that page lacks becomes "?". Throws
// PlatformError when Windows cannot convert to that page.
std::string WideToCodePage(unsigned codePage, std::wstring_view wide);
std::string Cp850ToUtf8(std::string_view cp850);
// CP850 text in the Windows code page `codePage` (one a console takes, as chcp sets it), its
// control codes made glyphs first as for the console; as WideToCodePage.
std::string Cp850ToCodePage(unsigned codePage, std::string_view cp850);
// CP850 text for the console: codes 0 to 31 other than the tab, and 127, become the glyphs the
// DOS screen shows for them, so that none acts as a control.
std::wstring Cp850ToWideForConsole(std::string_view cp850);

}  // namespace quorbix

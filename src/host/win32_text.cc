/*
 * Converts text through UTF-16 with the Windows conversion calls. ToWide and FromWide do the work
 * for whichever code page the public functions pass: a first call measures the result, a second
 * fills a string of that size. CP850 text bound for UTF-8 or another code page is therefore
 * converted twice, and the console variants exchange control codes for glyphs in between.
 */
#include "host/win32_text.h"

#include <windows.h>

#include <climits>

#include "base/message_catalogue.h"
#include "base/utf8_text.h"
#include "platform/file_system.h"

namespace quorbix {

namespace {

constexpr UINT kCodePage850 = 850;

// Windows takes lengths as int, and -1 there means "up to the terminating null", so a size that
// does not fit is refused instead of cast.
int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX))
    throw PlatformError(std::string(Text850("texto demasiado largo para convertirlo")));
  return static_cast<int>(size);
}

std::wstring ToWide(UINT codePage, std::string_view text) {
  // Windows reports a length of zero as an error, which would throw below; empty text is valid and
  // stays empty.
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  // The length is given explicitly, so embedded nulls are converted like other characters and no
  // terminator is counted.
  const int needed = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (needed <= 0)
    throw PlatformError(std::string(Text850("no se puede convertir el texto a UTF-16")));
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), needed);
  return wide;
}

std::string FromWide(UINT codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = CheckedLength(wide.size());
  // A code page substitutes "?" exactly, never a look-alike; UTF-8 takes no flags.
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  // For UTF-8 Windows requires a null substitute and fails the call otherwise.
  const char* substitute = codePage == CP_UTF8 ? nullptr : "?";
  const int needed =
      WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, substitute, nullptr);
  if (needed <= 0)
    throw PlatformError(std::string(Text850("no se puede convertir el texto desde UTF-16")));
  std::string text(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), length, text.data(), needed, substitute,
                      nullptr);
  return text;
}

}  // namespace

std::wstring Cp850ToWide(std::string_view cp850) { return ToWide(kCodePage850, cp850); }
std::string WideToCp850(std::wstring_view wide) {
  // A character outside the Basic Multilingual Plane is one character that CP850 lacks: one "?"
  // for its two UTF-16 units.
  std::wstring units;
  units.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const bool pair =
        IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
    units.push_back(pair ? L'?' : wide[i]);
    // Skips the low half: D83D DE00 0078 becomes "?x". A lone surrogate is copied as it is and
    // turned into "?" by the conversion.
    if (pair) ++i;
  }
  return FromWide(kCodePage850, units);
}
std::string WideToUtf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }
std::wstring Utf8ToWide(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
// Surrogate pairs are not joined first, as WideToCp850 does.
std::string WideToCodePage(unsigned codePage, std::wstring_view wide) {
  return FromWide(codePage, wide);
}
std::string Cp850ToUtf8(std::string_view cp850) { return WideToUtf8(Cp850ToWide(cp850)); }
std::string Cp850ToCodePage(unsigned codePage, std::string_view cp850) {
  return WideToCodePage(codePage, Cp850ToWideForConsole(cp850));
}
std::wstring Cp850ToWideForConsole(std::string_view cp850) {
  std::wstring wide = Cp850ToWide(cp850);
  // Code page 850 keeps the control codes in their places: one UTF-16 unit per byte.
  for (std::size_t i = 0; i < wide.size() && i < cp850.size(); ++i) {
    // Made unsigned because char may be signed, and bytes from 128 up would then be negative.
    const auto byte = static_cast<unsigned char>(cp850[i]);
    // The original byte decides, not the converted unit. A glyph takes one unit, so both texts
    // stay aligned by index.
    if (IsControlCode(byte)) wide[i] = static_cast<wchar_t>(ControlGlyph(byte));
  }
  return wide;
}

}  // namespace quorbix

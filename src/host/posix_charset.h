// Conversion between CP850, the program's own character set, and the character set of the
// host's locale, in which the terminal, the command line and the file names are written.
#pragma once

#include <string>
#include <string_view>

namespace quorbix {

// The character set of the current locale (LC_CTYPE), as iconv names it; UTF-8 for the C and
// POSIX locales.
std::string LocaleCodeset();

// True when a character set's name (as iconv or a locale name writes it: "UTF-8", "utf8", ...)
// names UTF-8.
bool IsUtf8Codeset(std::string_view codeset);

class Cp850Conversion {
 public:
  // `localeCodeset` names the host side. Without iconv support for CP850 (or for the host
  // side), ASCII passes through and every other character becomes "?". iconv is opened only
  // when a conversion first needs it, which on a UTF-8 host is never for well-formed text.
  explicit Cp850Conversion(const std::string& localeCodeset);
  ~Cp850Conversion();
  Cp850Conversion(const Cp850Conversion&) = delete;
  Cp850Conversion& operator=(const Cp850Conversion&) = delete;

  // Host text to CP850; a character CP850 lacks, or an invalid byte, becomes "?". Character
  // boundaries in the host text follow the current locale (mbrlen).
  std::string ToCp850(std::string_view hostText);
  // CP850 text to the host's character set; a character the host set lacks becomes "?".
  std::string FromCp850(std::string_view cp850);
  // Like FromCp850, for a terminal: control codes other than the tab show as the DOS screen's
  // glyphs for them ("?" where the host set lacks one), so none reaches it as a control.
  std::string ForTerminal(std::string_view cp850);
  // As ForTerminal, appended to `out`.
  void AppendForTerminal(std::string& out, std::string_view cp850);

 private:
  // Opens the iconv conversion in `handle` when it is still null.
  static void* Converter(void*& handle, const char* to, const char* from);

  std::string localeCodeset_;
  // iconv_t, kept opaque here so that the header does not pull in <iconv.h>; null until opened.
  void* toCp850_ = nullptr;
  void* fromCp850_ = nullptr;
  void* fromUtf8_ = nullptr;
  // A UTF-8 host, the usual case, is served from the code page's table without iconv.
  bool hostIsUtf8_;
};

}  // namespace quorbix

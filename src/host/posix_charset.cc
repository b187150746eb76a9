#include "host/posix_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cwchar>
#include <iterator>
#include <optional>

#include "base/utf8_text.h"

namespace quorbix {

namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

iconv_t Handle(void* handle) { return static_cast<iconv_t>(handle); }

// The length of the character that begins `text`, in the locale's multibyte encoding; an
// invalid or incomplete sequence counts as one byte.
std::size_t LocaleCharacterLength(std::string_view text) {
  std::mbstate_t state{};
  const std::size_t length = std::mbrlen(text.data(), text.size(), &state);
  if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2) ||
      length == 0) {
    return 1;
  }
  return length;
}

std::size_t SingleByteLength(std::string_view) { return 1; }

// Converts `input` with `converter`; where a character cannot be converted, writes "?" and
// skips `characterLength` bytes of the input.
std::string Convert(iconv_t converter, std::string_view input,
                    std::size_t (*characterLength)(std::string_view)) {
  std::string output;
  if (converter == kNoConversion) {
    for (std::size_t i = 0; i < input.size();) {
      const unsigned char c = static_cast<unsigned char>(input[i]);
      if (c < 0x80) {
        output.push_back(static_cast<char>(c));
        ++i;
      } else {
        output.push_back('?');
        i += characterLength(input.substr(i));
      }
    }
    return output;
  }

  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  output.resize(input.size() * 4 + 16);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::size_t produced = 0;
  while (inLeft > 0) {
    char* out = output.data() + produced;
    std::size_t outLeft = output.size() - produced;
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    produced = output.size() - outLeft;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      output.resize(output.size() * 2);
    } else if (errno == EILSEQ || errno == EINVAL) {
      // A character the target lacks, an invalid byte, or an incomplete one at the end.
      const std::size_t skip = std::min(inLeft, characterLength(std::string_view(in, inLeft)));
      in += skip;
      inLeft -= skip;
      if (produced == output.size()) output.resize(output.size() * 2);
      output[produced++] = '?';
    } else {
      break;
    }
  }
  // Shift sequences of stateful encodings end here.
  output.resize(std::max(output.size(), produced + 16));
  char* out = output.data() + produced;
  std::size_t outLeft = output.size() - produced;
  iconv(converter, nullptr, nullptr, &out, &outLeft);
  produced = output.size() - outLeft;
  output.resize(produced);
  return output;
}

}  // namespace

bool IsUtf8Codeset(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c != '-' && c != '_')
      name.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  }
  return name == "UTF8";
}

namespace {

// The length of the UTF-8 character that begins `text`; a malformed byte counts as one.
std::size_t Utf8CharacterLength(std::string_view text) {
  return std::max<std::size_t>(Utf8SequenceLength(text), 1);
}

bool IsCOrPosixLocale() {
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name != nullptr && (std::string_view(name) == "C" || std::string_view(name) == "POSIX");
}

// Well-formed UTF-8 to CP850 from the code page's table, a "?" for each character the code page
// lacks. Nothing for text that is not well-formed (a stray or missing continuation byte, an
// overlong form, a surrogate, a code point above U+10FFFF): that text takes iconv's way, which
// decides where its faulty characters end.
std::optional<std::string> WellFormedUtf8ToCp850(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) return std::nullopt;
    i += length;
  }
  return Utf8ToCp850(text);
}

}  // namespace

std::string LocaleCodeset() {
  // The C locale's ASCII would show every accent as "?"; the hosts that run it today speak
  // UTF-8.
  if (IsCOrPosixLocale()) return "UTF-8";
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr ? codeset : "";
}

Cp850Conversion::Cp850Conversion(const std::string& localeCodeset)
    : localeCodeset_(localeCodeset), hostIsUtf8_(IsUtf8Codeset(localeCodeset)) {}

Cp850Conversion::~Cp850Conversion() {
  for (void* handle : {toCp850_, fromCp850_, fromUtf8_}) {
    if (handle != nullptr && Handle(handle) != kNoConversion) iconv_close(Handle(handle));
  }
}

void* Cp850Conversion::Converter(void*& handle, const char* to, const char* from) {
  if (handle == nullptr) handle = iconv_open(to, from);
  return handle;
}

std::string Cp850Conversion::ToCp850(std::string_view hostText) {
  if (hostIsUtf8_) {
    if (std::optional<std::string> converted = WellFormedUtf8ToCp850(hostText)) {
      return *std::move(converted);
    }
  }
  return Convert(Handle(Converter(toCp850_, "CP850", localeCodeset_.c_str())), hostText,
                 hostIsUtf8_ ? Utf8CharacterLength : LocaleCharacterLength);
}

std::string Cp850Conversion::FromCp850(std::string_view cp850) {
  if (hostIsUtf8_) return Cp850ToUtf8(cp850, false);
  return Convert(Handle(Converter(fromCp850_, localeCodeset_.c_str(), "CP850")), cp850,
                 SingleByteLength);
}

namespace {

// Out of line, so that the UTF-8 host's way saves no registers for it.
[[gnu::noinline]] void AppendThroughLocale(Cp850Conversion& conversion, std::string& out,
                                           std::string_view cp850) {
  out += conversion.ForTerminal(cp850);
}

}  // namespace

void Cp850Conversion::AppendForTerminal(std::string& out, std::string_view cp850) {
  if (hostIsUtf8_) {
    AppendCp850AsUtf8(out, cp850, true);
  } else {
    AppendThroughLocale(*this, out, cp850);
  }
}

std::string Cp850Conversion::ForTerminal(std::string_view cp850) {
  if (hostIsUtf8_) return Cp850ToUtf8(cp850, true);
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= cp850.size(); ++i) {
    if (i < cp850.size() && !IsControlCode(static_cast<unsigned char>(cp850[i]))) continue;
    if (i > start)
      out += Convert(Handle(Converter(fromCp850_, localeCodeset_.c_str(), "CP850")),
                     cp850.substr(start, i - start), SingleByteLength);
    if (i < cp850.size()) {
      std::string glyph;
      AppendUtf8(glyph, ControlGlyph(static_cast<unsigned char>(cp850[i])));
      out += Convert(Handle(Converter(fromUtf8_, localeCodeset_.c_str(), "UTF-8")), glyph,
                     Utf8CharacterLength);
    }
    start = i + 1;
  }
  return out;
}

}  // namespace quorbix

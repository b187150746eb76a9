#include "base/utf8_text.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/cp850_code_points.h"

namespace quorbix {

namespace {

// The DOS screen's glyphs for the codes 0 to 31; code 0 shows as a blank.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kGlyph127 = 0x2302;

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

char32_t DecodeSequence(std::string_view text, std::size_t length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  if (length == 1) return byte(0);
  char32_t code = byte(0) & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (byte(k) & 0x3Fu);
  return code;
}

// The CP850 byte of a code point, or "?" when CP850 lacks it.
char EncodeCp850(char32_t code) {
  if (code < 0x80) return static_cast<char>(code);
  for (std::size_t k = 0; k < kCp850HighCodePoints.size(); ++k) {
    if (kCp850HighCodePoints[k] == code) return static_cast<char>(0x80 + k);
  }
  return '?';
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!IsContinuation(byte(k))) return 0;
  }
  return length;
}

bool IsWellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string Utf8ToCp850(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = Utf8SequenceLength(utf8.substr(i));
    if (length == 0) {
      out.push_back('?');
      ++i;
      continue;
    }
    out.push_back(EncodeCp850(DecodeSequence(utf8.substr(i), length)));
    i += length;
  }
  return out;
}

char32_t ControlGlyph(unsigned char byte) {
  return byte == 0x7F ? kGlyph127 : kControlGlyphs[byte & 0x1F];
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string Cp850ToUtf8(std::string_view cp850, bool controlGlyphs) {
  std::string out;
  out.reserve(cp850.size() + 16);
  AppendCp850AsUtf8(out, cp850, controlGlyphs);
  return out;
}

namespace {

// Whether every byte of the eight in `word` goes over as it is: below 0x80 and, with
// `controlGlyphs`, neither below 0x20 nor 0x7F (a tab, which also goes over, is left to the
// byte-by-byte test).
template <bool controlGlyphs>
bool WordGoesOverAsItIs(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  if constexpr (!controlGlyphs) return (word & kHighBits) == 0;
  // A byte below 0x80 gets its high bit from adding 1 only when it is 0x7F, and from taking 0x20
  // away only when it is below 0x20. A carry or borrow into the next byte can only mark a word
  // that already has a byte to stop at.
  return ((word | (word + kOnes) | (word - kOnes * 0x20)) & kHighBits) == 0;
}

std::uint64_t WordAt(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

// The length of the run of bytes at the start of `text` that go over as they are. Eight at a
// time, the last few as the word that ends the text: the console's census table is about 20 KB
// a run, which byte by byte cost 150,000 more instructions (6 % of a run of the largest game,
// callgrind).
// The choice of glyphs is made once for a whole text rather than at each word.
template <bool controlGlyphs>
std::size_t KeptRun(std::string_view text) {
  std::size_t n = 0;
  if (text.size() >= 8) {
    while (n + 8 <= text.size() && WordGoesOverAsItIs<controlGlyphs>(WordAt(text, n))) n += 8;
    if (n == text.size() ||
        (n + 8 > text.size() && WordGoesOverAsItIs<controlGlyphs>(WordAt(text, text.size() - 8))))
      return text.size();
  }
  while (n < text.size() && IsAscii(text[n]) &&
         !(controlGlyphs && IsControlCode(static_cast<unsigned char>(text[n])))) {
    ++n;
  }
  return n;
}

}  // namespace

void AppendCp850AsUtf8(std::string& out, std::string_view cp850, bool controlGlyphs) {
  while (!cp850.empty()) {
    const std::size_t kept = controlGlyphs ? KeptRun<true>(cp850) : KeptRun<false>(cp850);
    out.append(cp850.substr(0, kept));
    if (kept == cp850.size()) return;
    const auto byte = static_cast<unsigned char>(cp850[kept]);
    AppendUtf8(out, byte < 0x80 ? ControlGlyph(byte) : kCp850HighCodePoints[byte - 0x80]);
    cp850.remove_prefix(kept + 1);
  }
}

void Utf8Detector::Feed(std::string_view piece) {
  // Plain ASCII, the usual line, is passed over a word at a time.
  if (!valid_ || KeptRun<false>(piece) == piece.size()) return;
  valid_ = IsWellFormedUtf8(piece);
  multiByte_ = true;
}

}  // namespace quorbix

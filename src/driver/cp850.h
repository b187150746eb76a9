// Code page 850, the character set of every text the program reads, shows and writes.
//
// The program's own messages are written in the sources as UTF-8 literals and turned into
// CP850 bytes at compile time with Cp850("..."), so they stay readable here and reach the
// console and the reports as the single bytes the game's files use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorbix {

// Unicode code points of the CP850 bytes 0x80 to 0xFF, in byte order.
inline constexpr std::array<char32_t, 128> kCp850HighCodePoints = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

namespace cp850_detail {

// Decodes one UTF-8 sequence at text[i], advancing i. Literals in the sources are valid UTF-8.
constexpr char32_t DecodeUtf8(const char* text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    i += 1;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    const char32_t c = ((lead & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
    i += 2;
    return c;
  }
  if ((lead & 0xF0) == 0xE0) {
    const char32_t c = ((lead & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
    i += 3;
    return c;
  }
  const char32_t c = ((lead & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) |
                     ((byte(i + 2) & 0x3Fu) << 6) | (byte(i + 3) & 0x3Fu);
  i += 4;
  return c;
}

// The CP850 byte of a code point; a character CP850 lacks stops the compilation.
constexpr unsigned char EncodeCp850(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  for (std::size_t k = 0; k < kCp850HighCodePoints.size(); ++k) {
    if (kCp850HighCodePoints[k] == c) return static_cast<unsigned char>(0x80 + k);
  }
  throw "character not in code page 850";
}

}  // namespace cp850_detail

// A CP850 text made at compile time from a UTF-8 literal.
template <std::size_t N>
struct Cp850Literal {
  std::array<char, N> bytes{};
  std::size_t length = 0;

  constexpr std::string_view view() const { return std::string_view(bytes.data(), length); }
  constexpr operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
};

template <std::size_t N>
consteval Cp850Literal<N> Cp850(const char (&utf8)[N]) {
  Cp850Literal<N> out;
  std::size_t i = 0;
  while (i + 1 < N) {
    out.bytes[out.length++] = static_cast<char>(cp850_detail::EncodeCp850(cp850_detail::DecodeUtf8(utf8, i)));
  }
  return out;
}

}  // namespace quorbix

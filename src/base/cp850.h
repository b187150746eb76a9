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

#include "base/cp850_code_points.h"

namespace quorbix {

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
    const char32_t c =
        ((lead & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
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
    out.bytes[out.length++] =
        static_cast<char>(cp850_detail::EncodeCp850(cp850_detail::DecodeUtf8(utf8, i)));
  }
  return out;
}

}  // namespace quorbix

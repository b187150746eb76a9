#include "report/xml_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/cp850_code_points.h"
#include "base/utf8_text.h"

namespace quorbix {

void AppendXmlText(std::string& out, std::string_view cp850) {
  for (const char c : cp850) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default: {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x80)
          AppendUtf8(out, kCp850HighCodePoints[code - 0x80]);
        else
          out.push_back(code < 32 || code == 127 ? '?' : c);
      }
    }
  }
}

std::string ToXmlText(std::string_view cp850) {
  std::string text;
  text.reserve(cp850.size());
  AppendXmlText(text, cp850);
  return text;
}

namespace {

// The two digits of each number below 100, one after another.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

constexpr std::array<std::uint32_t, 10> kPowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

void PutPair(char* out, std::uint32_t number) { std::memcpy(out, &kDigitPairs[2 * number], 2); }

// The decimal digits of a `value` from 10000 up, written two at a time from the last.
[[gnu::noinline]] char* PutManyDigits(char* out, std::uint64_t value) {
  if (value > std::numeric_limits<std::uint32_t>::max())
    return std::to_chars(out, out + kMaxXmlNumberLength, value).ptr;
  auto rest = static_cast<std::uint32_t>(value);
  // 1233 / 4096 is just above log10(2): from the bits, the count of digits or one less.
  const auto estimate = static_cast<std::size_t>(std::bit_width(rest) * 1233 >> 12);
  char* const end = out + estimate + (rest >= kPowersOfTen[estimate] ? 1 : 0);
  char* at = end;
  while (rest >= 100) {
    at -= 2;
    PutPair(at, rest % 100);
    rest /= 100;
  }
  if (rest >= 10)
    PutPair(at - 2, rest);
  else
    at[-1] = static_cast<char>('0' + rest);
  return end;
}

// The decimal digits of `value`: those of a picture's usual number, below 10000, without a
// loop.
[[gnu::always_inline]] inline char* PutDigits(char* out, std::uint64_t value) {
  if (value >= 10000) return PutManyDigits(out, value);
  const auto number = static_cast<std::uint32_t>(value);
  if (number < 100) {
    if (number < 10) {
      *out = static_cast<char>('0' + number);
      return out + 1;
    }
    PutPair(out, number);
    return out + 2;
  }
  const std::uint32_t high = number / 100;
  if (high < 10) {
    *out = static_cast<char>('0' + high);
    PutPair(out + 1, number % 100);
    return out + 3;
  }
  PutPair(out, high);
  PutPair(out + 2, number % 100);
  return out + 4;
}

}  // namespace

char* PutXmlInteger(char* out, long long value) {
  auto magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0 - magnitude;
  }
  return PutDigits(out, magnitude);
}

char* PutXmlNumber(char* out, double value) {
  if (!(std::fabs(value) < 1e12))
    return std::to_chars(out, out + kMaxXmlNumberLength, value, std::chars_format::general, 9).ptr;
  // Whole numbers, most of a picture's, skip the rounding to thousandths.
  const auto whole = static_cast<long long>(value);
  if (static_cast<double>(whole) == value) {
    if (whole < 0) *out++ = '-';
    return PutDigits(out, static_cast<std::uint64_t>(whole < 0 ? -whole : whole));
  }
  // Rounded half away from zero; the part below a unit is exact in a double of this size.
  const double scaled = value * 1000;
  long long thousandths = static_cast<long long>(scaled);
  const double rest = scaled - static_cast<double>(thousandths);
  if (rest >= 0.5) ++thousandths;
  if (rest <= -0.5) --thousandths;
  if (thousandths < 0) {
    *out++ = '-';
    thousandths = -thousandths;
  }
  const auto magnitude = static_cast<std::uint64_t>(thousandths);
  out = PutDigits(out, magnitude / 1000);
  const auto fraction = static_cast<std::uint32_t>(magnitude % 1000);
  if (fraction == 0) return out;
  // All three decimals are put, and the trailing zeros left behind the end.
  out[0] = '.';
  out[1] = static_cast<char>('0' + fraction / 100);
  PutPair(out + 2, fraction % 100);
  return out + (fraction % 100 == 0 ? 2 : fraction % 10 == 0 ? 3 : 4);
}

}  // namespace quorbix

#include "report/xml_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
        // Where char is signed, a byte from 0x80 up is negative and would index before the table
        // without this cast.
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

char* PutXmlInteger(char* out, long long value) {
  // The numbers of a drawing fit an int, whose digits come cheaper than a long long's.
  if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
    return std::to_chars(out, out + kMaxXmlNumberLength, static_cast<int>(value)).ptr;
  return std::to_chars(out, out + kMaxXmlNumberLength, value).ptr;
}

char* PutXmlNumber(char* out, double value) {
  char* const last = out + kMaxXmlNumberLength;
  if (!(std::fabs(value) < 1e12))
    return std::to_chars(out, last, value, std::chars_format::general, 9).ptr;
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
  out = std::to_chars(out, last, thousandths / 1000).ptr;
  const auto fraction = static_cast<int>(thousandths % 1000);
  if (fraction == 0) return out;
  // Its digits by constant divisors, which need no division instruction; trailing zeros left.
  const char digits[] = {static_cast<char>('0' + fraction / 100),
                         static_cast<char>('0' + fraction / 10 % 10),
                         static_cast<char>('0' + fraction % 10)};
  const int kept = fraction % 10 != 0 ? 3 : fraction % 100 != 0 ? 2 : 1;
  *out++ = '.';
  return std::copy_n(digits, kept, out);
}

void AppendXmlNumber(std::string& out, double value) {
  char text[kMaxXmlNumberLength];
  out.append(text, PutXmlNumber(text, value));
}

}  // namespace quorbix

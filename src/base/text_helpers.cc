/*
 * Reads numbers from text, rounds and prints them, and trims, pads and takes apart text and paths.
 * NumericValue tries PlainWholeNumber first; text that it declines is stripped of blanks and goes
 * to BasedConstant after a leading "&", otherwise to DecimalNumber. The report names are built
 * from DirectoryPart and FileNamePart, so they come out in upper case apart from the extension,
 * which is added as given. No function keeps state between calls, and TrimmedView alone returns a
 * view, valid only while the caller's text lives.
 */
#include "base/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace quorbix {

namespace {

bool IsSkippedInNumber(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is no digit of `base`, which ends the number: "8" gives 8, not
// below base 8, so "&178" reads as octal 17, or 15.
int DigitValue(char c, int base) {
  c = Upper(c);
  int d = -1;
  if (IsDigit(c)) d = c - '0';
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// "&H1F", "&O17" or "&17": a whole number in base 16 or 8. `text` starts after the "&".
double BasedConstant(std::string_view text) {
  int base = 8;
  std::size_t i = 0;
  if (!text.empty() && Upper(text[0]) == 'H') {
    base = 16;
    i = 1;
  } else if (!text.empty() && Upper(text[0]) == 'O') {
    i = 1;
  }
  double value = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i], base);
    if (d < 0) break;
    // Summed as a double, so a long constant loses precision instead of overflowing an integer.
    // "&H1F" goes 1, then 1 * 16 + 15 = 31.
    value = value * base + d;
  }
  return value;
}

// Sign, digits with at most one point, optional exponent (E or D, sign, digits).
double DecimalNumber(std::string_view text) {
  // The number is rebuilt in the form std::from_chars accepts: it takes no leading "+" and knows
  // no "D" exponent.
  std::string canonical;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') canonical.push_back('-');
    ++i;
  }
  bool seenPoint = false;
  bool seenDigit = false;
  // Digits before the point, leading zeros left out: the number's rough size, needed only when the
  // result is out of range.
  long long integerDigits = 0;
  bool leadingZeros = true;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      seenDigit = true;
      canonical.push_back(c);
      if (!seenPoint && !(leadingZeros && c == '0')) {
        leadingZeros = false;
        ++integerDigits;
      }
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      canonical.push_back('.');
    } else {
      break;
    }
  }
  // A lone sign or point counts as no number.
  if (!seenDigit) return 0;
  long long exponent = 0;
  if (i < text.size() && (Upper(text[i]) == 'E' || Upper(text[i]) == 'D')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      negative = text[j] == '-';
      ++j;
    }
    std::string digits;
    for (; j < text.size() && IsDigit(text[j]); ++j) {
      digits.push_back(text[j]);
      // Growth stops once the exponent reaches six digits, so a long run of digits cannot overflow
      // it, while the value is still far outside a double's range.
      if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
    }
    // An exponent letter without digits is dropped: "5E+" reads as 5.
    if (!digits.empty()) {
      if (negative) exponent = -exponent;
      canonical += 'e';
      canonical += std::to_string(exponent);
    }
  }
  double value = 0;
  const auto result = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    const bool negative = canonical[0] == '-';
    // from_chars reports too large and too small alike and leaves `value` untouched, so the size
    // decides: 1E400 gives 1 + 400 > 0, infinity; 1E-400 gives 1 - 400 < 0, a signed zero.
    if (integerDigits + exponent > 0) {
      return negative ? -std::numeric_limits<double>::infinity()
                      : std::numeric_limits<double>::infinity();
    }
    return negative ? -0.0 : 0.0;
  }
  return value;
}

}  // namespace

std::string_view TrimmedView(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string_view();
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string TrimSpaces(std::string_view text) { return std::string(TrimmedView(text)); }

std::string TrimTrailingSpaces(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string RemoveSpaces(std::string_view text) {
  std::string out(text);
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}

std::string UnderscoresToSpaces(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '_') c = ' ';
  }
  return out;
}

namespace {

// A whole number of up to 15 digits, with blanks only around it and a sign only in front: the
// usual number, read directly. Nullopt for any other text. Read the general way instead, the
// worst legal game's 1,280 rectangle numbers take 420,000 more instructions, 16 % of its run's.
std::optional<double> PlainWholeNumber(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && IsSkippedInNumber(*p)) ++p;
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  const char* const digits = p;
  // Fifteen digits stay below 2^53, so the double is exact. A sixteenth digit leaves `p` short of
  // `end`, and the text is declined.
  const char* const digitsEnd = end - p > 15 ? p + 15 : end;
  long long whole = 0;
  // Characters below "0" wrap round to huge unsigned values, so the single comparison with 9
  // rejects them as well.
  for (unsigned digit;
       p != digitsEnd &&
       (digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'}) <= 9;
       ++p) {
    whole = whole * 10 + digit;
  }
  if (p == digits) return std::nullopt;
  while (p != end && IsSkippedInNumber(*p)) ++p;
  if (p != end) return std::nullopt;
  // Negated after the conversion, so that "-0" gives -0.0, as DecimalNumber does.
  return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
}

}  // namespace

double NumericValue(std::string_view text) {
  if (const auto plain = PlainWholeNumber(text)) return *plain;
  // Blanks, tabs and line ends never end a number: they are skipped wherever they stand.
  std::string number;
  for (const char c : text) {
    if (!IsSkippedInNumber(c)) number.push_back(c);
  }
  // The "&" must come first: after a sign it is no digit, and DecimalNumber returns 0.
  if (!number.empty() && number[0] == '&') return BasedConstant(std::string_view(number).substr(1));
  return DecimalNumber(number);
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

std::string FixedField(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

std::string DirectoryPart(std::string_view path) {
  const std::string trimmed = TrimSpaces(path);
  const std::size_t slash = trimmed.rfind('\\');
  if (slash == std::string::npos) return std::string();
  // The backslash is kept, so a file name can be appended directly; a path without one gives an
  // empty directory.
  return UpperCase(std::string_view(trimmed).substr(0, slash + 1));
}

std::string FileNamePart(std::string_view path) {
  const std::string trimmed = TrimSpaces(path);
  const std::size_t slash = trimmed.rfind('\\');
  const std::string_view name = slash == std::string::npos
                                    ? std::string_view(trimmed)
                                    : std::string_view(trimmed).substr(slash + 1);
  // Trimmed again because blanks may follow the last backslash, where the first trim does not
  // reach.
  return TrimSpaces(UpperCase(name));
}

namespace {

// The file name up to its first dot, then the new extension.
std::string NameWithExtension(std::string_view path, std::string_view extension) {
  std::string name = FileNamePart(path);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name + "." + std::string(extension);
}

}  // namespace

std::string HtmlReportName(std::string_view path) { return NameWithExtension(path, "HTM"); }

std::string ReportSiblingName(std::string_view path, std::string_view extension) {
  return DirectoryPart(path) + NameWithExtension(path, extension);
}

double RoundHalfEven(double value) {
  // The floor keeps the fraction from 0 up to 1 for negative values too: -2.5 gives -3 and 0.5,
  // and as -3 is odd the result is -2.
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  // A tie goes to the even neighbour; half of an integer is whole only when it is even.
  const double half = floor / 2;
  return std::floor(half) == half ? floor : floor + 1;
}

std::int16_t RoundToInt16(double value) {
  // A whole number in range, the usual value, needs no rounding.
  if (value >= -32768.0 && value <= 32767.0) {
    // The range test must come first: converting a double that does not fit is undefined.
    const auto whole = static_cast<std::int16_t>(value);
    if (whole == value) return whole;
  }
  // A NaN would pass the range test below, since its comparisons are all false, and reach the
  // cast.
  if (!std::isfinite(value)) throw NumberRangeError();
  const double rounded = RoundHalfEven(value);
  // Tested after rounding, which decides at the edges: -32768.5 rounds to -32768 and fits, 32767.5
  // rounds to 32768 and throws.
  if (rounded < -32768.0 || rounded > 32767.0) throw NumberRangeError();
  return static_cast<std::int16_t>(rounded);
}

std::string NumberText(long long value) { return std::to_string(value); }

std::string ConsoleNumber(long long value) {
  std::string text = value < 0 ? std::string() : std::string(" ");
  text += std::to_string(value);
  text += ' ';
  return text;
}

}  // namespace quorbix

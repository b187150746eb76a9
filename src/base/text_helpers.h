// The small text, number and path operations every phase shares. Only the space (code 32) is
// a blank; upper-casing changes only a to z; paths separate at the backslash alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"

namespace quorbix {

inline constexpr std::size_t kFieldWidth = 80;

std::string TrimSpaces(std::string_view text);
// The part of `text` between its leading and trailing blanks, as a view into it.
std::string_view TrimmedView(std::string_view text);
std::string RemoveSpaces(std::string_view text);
std::string UnderscoresToSpaces(std::string_view text);
// BASIC's VAL: the number at the start of the text, 0 when there is none.
double NumericValue(std::string_view text);

std::string DirectoryPart(std::string_view path);
std::string FileNamePart(std::string_view path);
std::string HtmlReportName(std::string_view path);
// The path of a file written beside the report: the report's directory and its name up to the
// first dot, then "." and `extension` (RESULT.TXT and "SVG" give RESULT.SVG).
std::string ReportSiblingName(std::string_view path, std::string_view extension);

// Letters a to z turned into A to Z; every other byte unchanged.
std::string UpperCase(std::string_view text);
inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// The text cut after `width` characters or padded with blanks to `width`.
std::string FixedField(std::string_view text, std::size_t width = kFieldWidth);
// The text without its trailing blanks.
std::string TrimTrailingSpaces(std::string_view text);

// The nearest whole number, a half going to the even neighbour; throws NumberRangeError when
// it lies outside -32768 to 32767 (or is no number), which the catch-all reports as error 99.
std::int16_t RoundToInt16(double value);
// The nearest whole number, a half going to the even neighbour, as a double.
double RoundHalfEven(double value);

// A whole number in decimal digits, a minus sign in front when negative, no blanks.
std::string NumberText(long long value);
// The console number format: one leading blank (a minus sign instead when negative), the
// digits, one trailing blank.
std::string ConsoleNumber(long long value);

// A number of the input that must fit a signed word and does not.
class NumberRangeError : public LimitExceeded {
 public:
  NumberRangeError()
      : LimitExceeded(std::string(
            Text850("un número no cabe en una palabra con signo (de -32768 a 32767)"))) {}
};

}  // namespace quorbix

/*
 * Pins down the text and number helpers with tables of inputs and exact results, so a change in an
 * edge case fails with its input printed. Characters beyond ASCII are written as byte escapes.
 * Number reading is checked twice: against a table of literals, then by comparing random whole
 * numbers with the same text read the general way.
 */
#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace quorbix {
namespace {

struct TextCase {
  // Goes into the failure message only; `apply` decides what runs.
  const char* helper;
  std::function<std::string(std::string_view)> apply;
  std::string input;
  std::string expected;
};

// ReportSiblingName takes the extension as a second argument; fixing it here gives the
// one-argument shape that TextCase::apply needs.
std::string ToSvg(std::string_view path) { return ReportSiblingName(path, "SVG"); }

TEST(TextHelpers, EdgeCaseTable) {
  // Only blanks are trimmed: a leading tab stays. Path parts come out in upper case, with bytes
  // such as 0xA4 unchanged. The backslash alone ends a directory, so "C:RESULT.TXT" has no
  // directory and is a name as a whole. A report's stem ends at the first dot of the name, not the
  // last ("A.B.C" gives "A.HTM"), and dots in the directory do not count ("..\OUT\A.B.C" gives
  // "..\OUT\A.SVG").
  const std::vector<TextCase> cases = {
      {"TrimSpaces", TrimSpaces, "", ""},
      {"TrimSpaces", TrimSpaces, "     ", ""},
      {"TrimSpaces", TrimSpaces, "  A B  ", "A B"},
      {"TrimSpaces", TrimSpaces, "\tA", "\tA"},
      {"RemoveSpaces", RemoveSpaces, "RAZA1 = Fed", "RAZA1=Fed"},
      {"RemoveSpaces", RemoveSpaces, "    ", ""},
      {"UnderscoresToSpaces", UnderscoresToSpaces, "MI_PARTIDA", "MI PARTIDA"},
      {"UnderscoresToSpaces", UnderscoresToSpaces, "_X_", " X "},
      {"DirectoryPart", DirectoryPart, "c:\\juego\\result.txt", "C:\\JUEGO\\"},
      {"DirectoryPart", DirectoryPart, "C:\\", "C:\\"},
      {"DirectoryPart", DirectoryPart, "RESULT.TXT", ""},
      {"DirectoryPart", DirectoryPart, "C:RESULT.TXT", ""},
      {"DirectoryPart", DirectoryPart, "C:/JUEGO/RESULT.TXT", ""},
      {"DirectoryPart", DirectoryPart, "", ""},
      {"DirectoryPart", DirectoryPart, "C:\\JUEGO\\R.TXT   ", "C:\\JUEGO\\"},
      {"DirectoryPart", DirectoryPart, "  c:\\x\\\xa4.txt", "C:\\X\\"},
      {"FileNamePart", FileNamePart, "c:\\juego\\result.txt", "RESULT.TXT"},
      {"FileNamePart", FileNamePart, "C:\\JUEGO\\", ""},
      {"FileNamePart", FileNamePart, "result.txt", "RESULT.TXT"},
      {"FileNamePart", FileNamePart, "C:RESULT.TXT", "C:RESULT.TXT"},
      {"FileNamePart", FileNamePart, "", ""},
      {"FileNamePart", FileNamePart, "C:\\A\\ my file.txt ", "MY FILE.TXT"},
      {"FileNamePart", FileNamePart, "C:\\A\\\xa4o.txt", "\xa4O.TXT"},
      {"HtmlReportName", HtmlReportName, "C:\\JUEGO\\result.txt", "RESULT.HTM"},
      {"HtmlReportName", HtmlReportName, "C:\\JUEGO\\INFORME", "INFORME.HTM"},
      {"HtmlReportName", HtmlReportName, "C:\\JUEGO\\A.B.C", "A.HTM"},
      {"HtmlReportName", HtmlReportName, "C:\\JUEGO\\.TXT", ".HTM"},
      {"HtmlReportName", HtmlReportName, "C:\\JUEGO\\", ".HTM"},
      {"ReportSiblingName", ToSvg, "C:\\JUEGO\\result.txt", "C:\\JUEGO\\RESULT.SVG"},
      {"ReportSiblingName", ToSvg, "C:\\JUEGO\\RESULT.HTM", "C:\\JUEGO\\RESULT.SVG"},
      {"ReportSiblingName", ToSvg, "C:\\JUEGO\\INFORME  ", "C:\\JUEGO\\INFORME.SVG"},
      {"ReportSiblingName", ToSvg, "..\\OUT\\A.B.C", "..\\OUT\\A.SVG"},
      {"ReportSiblingName", ToSvg, "RESULT.TXT", "RESULT.SVG"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.apply(c.input), c.expected) << c.helper << "(\"" << c.input << "\")";
  }
}

TEST(TextHelpers, NumericValueReadsLikeBasicVal) {
  // Blanks inside a number are skipped, and reading stops at the first character that cannot
  // continue it. "&18" is octal, so it stops at the 8 and gives 1, while "&17" gives 8 + 7 = 15. A
  // sign before "&" gives 0, and too large an exponent gives infinity instead of an error.
  const std::vector<std::pair<std::string, double>> cases = {
      {"12ABC", 12},
      {"1 2", 12},
      {"2.5", 2.5},
      {"-3", -3},
      {"1E2", 100},
      {"&H10", 16},
      {"ABC", 0},
      {"", 0},
      {"&HFFFF", 65535},
      {"&hff", 255},
      {"&O17", 15},
      {"&17", 15},
      {"&18", 1},
      {"-&H10", 0},
      {"+&H10", 0},
      {"&", 0},
      {"&H", 0},
      {"\t 7 \r\n", 7},
      {"1.5.5", 1.5},
      {".5", 0.5},
      {"-.5", -0.5},
      {".", 0},
      {"-", 0},
      {"1D2", 100},
      {"1e-1", 0.1},
      {"1E", 1},
      {"1E+", 1},
      {"2E 1", 20},
      {"- 4", -4},
      {"1,5", 1},
      {"+7", 7},
      {"E5", 0},
      {"007", 7},
      {"1 0", 10},
      {"1e400", INFINITY},
      {"-1e400", -INFINITY},
      {"1e-400", 0},
      // Whole numbers, read without the decimal parser up to 15 digits.
      {"999999999999999", 999999999999999.0},
      {"9999999999999999", 10000000000000000.0},
      {"123456789012345678", 123456789012345678.0},
      {"-000000000000000012", -12},
      {"12.", 12},
      {"12e1", 120},
      {"12d", 12},
      {"12-3", 12},
      {"12 000 ; comentario", 12000},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(NumericValue(input), expected) << "NumericValue(\"" << input << "\")";
  }
  // -0.0 equals 0.0, so the table's comparison could not tell whether the sign was lost.
  EXPECT_TRUE(std::signbit(NumericValue("-0")));
}

// The usual whole number has a direct reading of its own; it must give what the general reading
// gives, which a letter after the number forces.
TEST(TextHelpers, WholeNumbersReadAsAnyOther) {
  // The fixed seed lets a failing round come up again in the next run of the same build.
  std::mt19937 random(20261224);
  const auto pick = [&](std::string_view from) { return from[random() % from.size()]; };
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 3, pick(" \t\r\n"));
    if (random() % 3 == 0) text += pick("+-");
    // Up to 17 digits, to cross the 15-digit limit of the direct reading.
    const std::size_t digits = 1 + random() % 17;
    for (std::size_t i = 0; i < digits; ++i) text += pick("0123456789");
    text.append(random() % 3, pick(" \t"));
    const double direct = NumericValue(text);
    // The added letter must not be E or D, which can begin an exponent.
    const double general = NumericValue(text + "x");
    EXPECT_EQ(direct, general) << text;
    EXPECT_EQ(std::signbit(direct), std::signbit(general)) << text;
  }
}

// The range is checked after rounding: 32767.4 becomes 32767 and fits, 32767.5 goes to the even
// 32768 and throws, and -32768.5 goes to the even -32768 and fits.
TEST(TextHelpers, RoundToInt16GoesHalfToEvenAndChecksTheRange) {
  EXPECT_EQ(RoundToInt16(2.5), 2);
  EXPECT_EQ(RoundToInt16(3.5), 4);
  EXPECT_EQ(RoundToInt16(-2.5), -2);
  EXPECT_EQ(RoundToInt16(-3.5), -4);
  EXPECT_EQ(RoundToInt16(12.4), 12);
  EXPECT_EQ(RoundToInt16(32767.4), 32767);
  EXPECT_EQ(RoundToInt16(-32768.5), -32768);
  EXPECT_EQ(RoundToInt16(32767.0), 32767);
  EXPECT_EQ(RoundToInt16(-32768.0), -32768);
  EXPECT_EQ(RoundToInt16(-0.0), 0);
  EXPECT_THROW(RoundToInt16(32767.5), NumberRangeError);
  EXPECT_THROW(RoundToInt16(-32768.6), NumberRangeError);
  EXPECT_THROW(RoundToInt16(65535), NumberRangeError);
  EXPECT_THROW(RoundToInt16(INFINITY), NumberRangeError);
  // NaN compares false with both limits, so a check that only asks "below or above" would let it
  // through.
  EXPECT_THROW(RoundToInt16(NAN), NumberRangeError);
}

TEST(TextHelpers, FieldsAndNumberFormats) {
  EXPECT_EQ(FixedField("AB", 4), "AB  ");
  EXPECT_EQ(FixedField("ABCDEF", 4), "ABCD");
  // Without a width the field is 80 characters.
  EXPECT_EQ(FixedField("").size(), 80u);
  // A number that is not negative has a blank where the minus sign would stand; both kinds end in
  // a blank.
  EXPECT_EQ(ConsoleNumber(1000), " 1000 ");
  EXPECT_EQ(ConsoleNumber(-3), "-3 ");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(UpperCase("aZ\xa4\x87z"), "AZ\xa4\x87Z");
}

}  // namespace
}  // namespace quorbix

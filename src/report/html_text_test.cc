/*
 * Checks the conversion of CP850 text to HTML text from both sides: chosen texts with their exact
 * results, then the entity table against the rest of the byte values. Expected references have no
 * closing semicolon, as in the table itself.
 */
#include "report/html_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "base/text_helpers.h"

namespace quorbix {
namespace {

TEST(ToHtmlText, TrimsSpacesAndReplacesOnlyTheSpanishLetters) {
  static constexpr auto kConfiguracion = Cp850("configuración");
  static constexpr auto kEstan = Cp850("están");
  static constexpr auto kQuestion = Cp850("¿Quién?");
  static constexpr auto kCedilla = Cp850("Ça va à");
  // The cases with FixedField show that padding goes while runs of spaces inside the text stay.
  // The one with tabs shows that trimming takes spaces only.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {std::string(80, ' '), ""},
      {"Sector", "Sector"},
      {"Total: ", "Total:"},
      {kConfiguracion.str(), "configuraci&oacuten"},
      {kEstan.str(), "est&aacuten"},
      {kQuestion.str(), "&#191Qui&eacuten?"},
      {" 12", "12"},
      {FixedField("  palabra"), "palabra"},
      {FixedField("  dos    palabras"), "dos    palabras"},
      {"<b>A & B</b> \"x\"", "<b>A & B</b> \"x\""},
      {kCedilla.str(),
       "\x80"
       "a va \x85"},  // other CP850 bytes pass unchanged
      {"\x87\xC9", "\x87\xC9"},
      {"\tA\t", "\tA\t"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(ToHtmlText(input), expected) << input;
}

TEST(ToHtmlText, EveryRowOfTheTableAndNoOtherByte) {
  static constexpr auto kLetters = Cp850("áéíóúÁÉÍÓÚñÑüÜ¿¡");
  // The letters stand in the order of the table, so the expected text is the table's references
  // joined.
  EXPECT_EQ(ToHtmlText(kLetters.view()),
            "&aacute&eacute&iacute&oacute&uacute&Aacute&Eacute&Iacute&Oacute&Uacute"
            "&ntilde&Ntilde&uuml&Uuml&#191&#161");
  std::set<unsigned char> replaced;
  for (const HtmlEntity& entity : HtmlEntityTable) replaced.insert(entity.byte);
  // Equal sizes prove that no byte has two rows in the table.
  EXPECT_EQ(replaced.size(), HtmlEntityTable.size());
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == ' ' || replaced.count(static_cast<unsigned char>(byte)) != 0) continue;
    const std::string one(1, static_cast<char>(byte));
    // Between two letters the byte is out of reach of the trimming, so a difference can only come
    // from a replacement.
    EXPECT_EQ(ToHtmlText("a" + one + "b"), "a" + one + "b") << byte;
  }
}

}  // namespace
}  // namespace quorbix

/*
 * Checks the order of precedence, the command line scan and the warning text of the language
 * choice. The first test runs a table of three inputs each through ChooseLanguage and compares
 * both fields of the result; the others feed split command lines and a fixed value to the two
 * helpers.
 */
#include "driver/language_choice.h"

#include <gtest/gtest.h>

#include "state/option_table.h"

namespace quorbix {
namespace {

TEST(LanguageChoice, TheFirstPlaceWithAValueDecides) {
  // Languages are compared by address, so these pointers must be the rows ChooseLanguage itself
  // returns.
  const LanguageRow* english = FindLanguage("EN");
  const LanguageRow* spanish = &SourceLanguage();
  ASSERT_NE(english, nullptr);
  struct Case {
    const char* commandLine;
    const char* settings;
    const char* environment;
    const LanguageRow* language;
    const char* unknownValue;
  };
  const Case cases[] = {
      {"", "", "", spanish, ""},         {"", "", "EN", english, ""},
      {"", "en  ", "", english, ""},  // the file's value keeps its trailing blanks
      {"EN", "ES", "ES", english, ""},   {"ES", "EN", "EN", spanish, ""},
      {"", "ES", "EN", spanish, ""},     {"  ", "", "en", english, ""},  // a blank value gives way
      {"FR", "EN", "EN", spanish, "FR"}, {"", "", "english", spanish, "english"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.commandLine) + "|" + c.settings + "|" + c.environment);
    const LanguageChoice choice = ChooseLanguage(c.commandLine, c.settings, c.environment);
    EXPECT_EQ(choice.language, c.language);
    EXPECT_EQ(choice.unknownValue, c.unknownValue);
  }
}

TEST(LanguageChoice, TheCommandLinesLastLanguageOptionCounts) {
  EXPECT_EQ(CommandLineLanguage(SplitCommandLine("JUEGO /HTML /IDIOMA=EN /IDIOMA=FR")), "FR");
  // Here IDIOMA is the value of NP, not a key, so it must not count.
  EXPECT_EQ(CommandLineLanguage(SplitCommandLine("JUEGO /NP=IDIOMA")), "");
  // The option the pre-scan reads is the one the option table applies.
  RunSettings settings;
  const OptionRow* option = FindCommandOption("IDIOMA");
  ASSERT_NE(option, nullptr);
  option->apply(settings, "EN");
  EXPECT_EQ(settings.language, "EN");
}

TEST(LanguageChoice, TheWarningNamesTheValueAndTheLanguages) {
  // \xa4 is the CP850 byte of ñ; the escape ends there because the following o is no hex digit.
  EXPECT_EQ(UnknownLanguageText("FR"),
            "el idioma FR no es uno de los del programa (ES, EN): los textos quedan en espa\xa4ol");
}

}  // namespace
}  // namespace quorbix

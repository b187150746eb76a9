/*
 * Settles the language of the texts from three candidate strings and words the complaint about one
 * that matches no language. ChooseLanguage hands such a value back in unknownValue, in the form
 * UnknownLanguageText puts into its sentence.
 */
#include "driver/language_choice.h"

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"

namespace quorbix {

namespace {

constexpr std::string_view kLanguageOption = "IDIOMA";

}  // namespace

LanguageChoice ChooseLanguage(std::string_view commandLine, std::string_view settings,
                              std::string_view environment) {
  LanguageChoice choice{&SourceLanguage(), ""};
  for (const std::string_view given : {commandLine, settings, environment}) {
    const std::string value = UpperCase(TrimSpaces(given));
    if (value.empty()) continue;
    const LanguageRow* language = FindLanguage(value);
    if (language != nullptr) {
      choice.language = language;
    } else {
      choice.unknownValue = TrimSpaces(given);
    }
    // An unknown value ends the search as well: FR, EN, EN gives Spanish with unknownValue FR, and
    // EN is not tried.
    break;
  }
  return choice;
}

std::string CommandLineLanguage(const ArgumentTable& arguments) {
  std::string value;
  // Records count from 1, so the last index is argumentCount itself.
  for (int i = 1; i <= arguments.argumentCount; ++i) {
    const ArgumentRecord& record = arguments.records[i];
    // A later match overwrites an earlier one, even with a blank value.
    if (TrimSpaces(record.key) == kLanguageOption) value = TrimSpaces(record.value);
  }
  return value;
}

std::string UnknownLanguageText(std::string_view value) {
  std::string known;
  for (const LanguageRow& row : LanguageTable()) {
    known += known.empty() ? "" : ", ";
    known += row.code;
  }
  return FormatText(Text850("el idioma {1} no es uno de los del programa ({2}): los textos quedan "
                            "en español"),
                    {value, known});
}

}  // namespace quorbix

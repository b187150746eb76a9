#include "base/message_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorbix {
namespace {

// Each test leaves the process in Spanish, as every run begins.
class MessageCatalogueTest : public ::testing::Test {
 protected:
  void TearDown() override { UseLanguage(SourceLanguage()); }
  static void UseEnglish() {
    const LanguageRow* english = FindLanguage("EN");
    ASSERT_NE(english, nullptr);
    UseLanguage(*english);
  }
};

TEST_F(MessageCatalogueTest, SpanishIsTheTextAsWritten) {
  EXPECT_EQ(SourceLanguage().code, "ES");
  EXPECT_EQ(&LanguageTable().front(), &SourceLanguage());
  EXPECT_TRUE(SourceLanguage().entries.empty());
  UseLanguage(SourceLanguage());
  EXPECT_EQ(Text("Uso:"), "Uso:");
  EXPECT_EQ(Text850(" Leyendo el mapa..."), " Leyendo el mapa...");
  // The CP850 bytes of the accented letters, as Cp850() makes them.
  EXPECT_EQ(Text850("número"), "n\xa3mero");
  EXPECT_EQ(TextCp850("número"), "n\xa3mero");
}

TEST_F(MessageCatalogueTest, EnglishIsTheCatalogues) {
  UseEnglish();
  EXPECT_EQ(LanguageInUse().code, "EN");
  EXPECT_EQ(Text("Uso:"), "Usage:");
  EXPECT_EQ(Text850(" Leyendo el mapa..."), " Reading the map...");
  EXPECT_EQ(TextCp850("número"), "number");
  EXPECT_EQ(Text850("Turno: "), "Turn: ");
  // A text no catalogue holds stays as it is.
  EXPECT_EQ(Text("sin traducir"), "sin traducir");
}

TEST_F(MessageCatalogueTest, EveryCatalogueIsSortedForItsLookup) {
  for (const LanguageRow& language : LanguageTable()) {
    SCOPED_TRACE(language.code);
    EXPECT_TRUE(std::is_sorted(language.entries.begin(), language.entries.end(),
                               [&](const CatalogueEntry& a, const CatalogueEntry& b) {
                                 return language.View(a.key) < language.View(b.key);
                               }));
    UseLanguage(language);
    for (const CatalogueEntry& entry : language.entries) {
      EXPECT_EQ(Text(language.View(entry.key)), language.View(entry.utf8));
      EXPECT_EQ(TextCp850(language.View(entry.key)), language.View(entry.cp850));
    }
  }
}

TEST_F(MessageCatalogueTest, LanguagesAreFoundByTheirCode) {
  EXPECT_EQ(FindLanguage("ES"), &SourceLanguage());
  EXPECT_EQ(FindLanguage("XX"), nullptr);
  EXPECT_EQ(FindLanguage("en"), nullptr);  // the choice upper-cases the value first
}

TEST(FormatTextTest, PlaceholdersTakeTheirValuesInAnyOrder) {
  EXPECT_EQ(FormatText("{1} de {2}", {"3", "5"}), "3 de 5");
  EXPECT_EQ(FormatText("{2} of {1}", {"3", "5"}), "5 of 3");
  EXPECT_EQ(FormatText("{1}{1}", {"a"}), "aa");
  // What is no placeholder of a value given stays as written.
  EXPECT_EQ(FormatText("{3} {0} {x} {", {"a"}), "{3} {0} {x} {");
}

}  // namespace
}  // namespace quorbix

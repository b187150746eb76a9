// The language within a run: the opening banner waits for the game's settings, so that all of a
// run's console is in the language its three places choose; an error that comes before the
// settings still shows the banner first, in the language known by then.
#include <gtest/gtest.h>

#include <string>

#include "base/message_catalogue.h"
#include "testing/program_run.h"

namespace quorbix {
namespace {

const std::string kSpanishBanner = "Quorbix 0.4 - Recuento de planetas por sector para VGA Planets";
const std::string kEnglishBanner = "Quorbix 0.4 - Planet count per sector for VGA Planets";

struct Game : testing::ProgramRun {
  Game(std::string tail, const std::string& ini, std::string hostLanguage = "")
      : ProgramRun(std::move(tail)) {
    fs.AddFile("C:\\JUEGO\\QUORBIX.INI", ini);
    fs.AddFile("C:\\JUEGO\\XYPLAN.DAT", std::string(3000, '\0'));
    context.hostLanguage = std::move(hostLanguage);
  }
  ~Game() { UseLanguage(SourceLanguage()); }
  // Where `text` begins in the console's text, npos when it is not there.
  std::size_t At(const std::string& text) const { return console.Text().find(text); }
};

TEST(RunLanguage, TheGamesSettingTurnsTheWholeConsole) {
  Game game("C:\\JUEGO /NP=X /P=5", "IDIOMA=EN\r\n[SECTORES]\r\n[COMENTARIOS]\r\n");
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(game.At("Recuento"), std::string::npos);
  EXPECT_LT(game.At(kEnglishBanner), game.At(" Reading sectors..."));
  EXPECT_NE(game.At(" Counting planets..."), std::string::npos);
  EXPECT_EQ(LanguageInUse().code, "EN");
  // The next run starts again from the host's language.
  Game next("C:\\JUEGO /NP=X /P=5", "[SECTORES]\r\n[COMENTARIOS]\r\n");
  EXPECT_EQ(next.Run(), 0);
  EXPECT_NE(next.At(" Leyendo sectores..."), std::string::npos);
}

TEST(RunLanguage, AnErrorBeforeTheSettingsShowsTheBannerFirst) {
  const std::string separator(68, '-');
  struct Case {
    const char* name;
    std::string tail;
    std::string ini;
    std::string hostLanguage;
    int status;
    std::string banner;
    std::string block;
  };
  std::string manyArguments = "C:\\JUEGO";
  for (int i = 0; i < 25; ++i) manyArguments += " X";
  const Case cases[] = {
      {"no configuration file, Spanish", "C:\\OTRO", "", "", 1, kSpanishBanner, "\nError 001\n"},
      {"no configuration file, the host's English", "C:\\OTRO", "", "EN", 1, kEnglishBanner,
       "\nError 001\nThe file QUORBIX.INI was not found in the directory given\n"},
      {"a section missing, the command line's English", "C:\\JUEGO /IDIOMA=EN", "[SECTORES]\r\n",
       "", 2, kEnglishBanner,
       "\nError 002\nA section is missing in QUORBIX.INI. Check that it has \n"
       "[Sectores] and [Comentarios]\n"},
      {"a section missing, Spanish", "C:\\JUEGO", "[SECTORES]\r\n", "", 2, kSpanishBanner,
       "\nError 002\n"},
      {"too many arguments", manyArguments, "", "EN", 99, kEnglishBanner,
       "\nError 099\nAn unexpected error has occurred\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game(c.tail, c.ini, c.hostLanguage);
    EXPECT_EQ(game.Run(), c.status);
    ASSERT_NE(game.At(c.banner), std::string::npos) << game.console.Text();
    EXPECT_LT(game.At(c.banner), game.At(separator + c.block)) << game.console.Text();
    // One banner: the one shown before the error is not shown again.
    EXPECT_EQ(game.console.Text().find("Quorbix 0.4", game.At(c.banner) + 1), std::string::npos);
  }
}

}  // namespace
}  // namespace quorbix

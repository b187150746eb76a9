// The archive of standings pages end to end: the example game run on turns 40, 41 and 42 with
// a history, its pages and index read back from the folder, their links followed, and what a
// run leaves alone compared byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/run_executable.h"
#include "testing/xml_document.h"

namespace quorbix::e2e {
namespace {

namespace fs = std::filesystem;
using testing::XmlElement;

const fs::path kSourceDir = QUORBIX_SOURCE_DIR;
const std::string kDoctype = "<!DOCTYPE html>\r\n";

struct ArchivedGame {
  ArchivedGame() {
    fs::copy(kSourceDir / "examples" / "game", dir.path() / "game");
    fs::remove(File("HISTORIA.CSV"));
  }
  fs::path File(const std::string& name) const { return dir.path() / "game" / name; }
  // Every turn file says `turn`, as after the host ran that turn.
  void SetTurn(std::int16_t turn) const {
    for (const auto& entry : fs::directory_iterator(dir.path() / "game")) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with("GEN")) continue;
      std::string bytes = ReadFile(entry.path());
      bytes[153] = static_cast<char>(turn & 0xFF);
      bytes[154] = static_cast<char>((turn >> 8) & 0xFF);
      WriteFile(entry.path(), bytes);
    }
  }
  RunResult Run(std::int16_t turn) const {
    SetTurn(turn);
    return RunQuorbix({"game", "/WEB", "/HIST=H.CSV"}, dir.path(), {{"NO_COLOR", "1"}});
  }
  // The folder's files by name, with their bytes, but the turn files that SetTurn changes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.path() / "game")) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with("GEN")) files[name] = ReadFile(entry.path());
    }
    return files;
  }
  TempDirectory dir;
};

XmlElement ParsePage(const std::string& page) {
  EXPECT_EQ(page.substr(0, kDoctype.size()), kDoctype);
  return testing::ParseXml(page.substr(kDoctype.size()));
}

// The targets of the links of the page's navigation between turns, by their text.
std::map<std::string, std::string> NavigationLinks(const XmlElement& html) {
  std::map<std::string, std::string> links;
  testing::VisitElements(html, [&](const XmlElement& nav, const XmlElement&) {
    if (nav.name != "nav" || nav.Attribute("class") != "archivo") return;
    testing::VisitElements(nav, [&](const XmlElement& a, const XmlElement&) {
      if (a.name == "a") links[a.text] = a.Attribute("href");
    });
  });
  return links;
}

TEST(PageArchiveEndToEnd, ThreeTurnsLeaveAnIndexAndThreeLinkedPages) {
  ArchivedGame game;
  for (const std::int16_t turn : {40, 41, 42}) {
    const RunResult result = game.Run(turn);
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
  }
  std::map<std::string, std::string> files = game.Files();
  for (const char* name : {"RESULT-0040.HTML", "RESULT-0041.HTML", "RESULT-0042.HTML",
                           "RESULT-TURNOS.HTML", "RESULT.HTML"})
    ASSERT_EQ(files.count(name), 1u) << name;
  // The latest page is the latest turn's.
  EXPECT_EQ(files.at("RESULT.HTML"), files.at("RESULT-0042.HTML"));

  using Links = std::map<std::string, std::string>;
  EXPECT_EQ(
      NavigationLinks(ParsePage(files.at("RESULT-0040.HTML"))),
      (Links{{"Todos los turnos", "RESULT-TURNOS.HTML"}, {"Turno siguiente", "RESULT-0041.HTML"}}));
  EXPECT_EQ(NavigationLinks(ParsePage(files.at("RESULT-0041.HTML"))),
            (Links{{"Turno anterior", "RESULT-0040.HTML"},
                   {"Todos los turnos", "RESULT-TURNOS.HTML"},
                   {"Turno siguiente", "RESULT-0042.HTML"}}));
  EXPECT_EQ(
      NavigationLinks(ParsePage(files.at("RESULT-0042.HTML"))),
      (Links{{"Turno anterior", "RESULT-0041.HTML"}, {"Todos los turnos", "RESULT-TURNOS.HTML"}}));

  // The index: the turns latest first, each linked to its page, and the latest page.
  const XmlElement index = ParsePage(files.at("RESULT-TURNOS.HTML"));
  EXPECT_EQ(index.Attribute("lang"), "es");
  std::vector<std::string> rows;
  testing::VisitElements(index, [&](const XmlElement& a, const XmlElement& parent) {
    if (a.name == "a" && parent.name == "th") rows.push_back(a.Attribute("href") + " " + a.text);
  });
  EXPECT_EQ(rows,
            (std::vector<std::string>{"RESULT-0042.HTML Turno 42", "RESULT-0041.HTML Turno 41",
                                      "RESULT-0040.HTML Turno 40"}));
  EXPECT_EQ(NavigationLinks(index), (Links{{"Último turno", "RESULT.HTML"}}));
  // Each row names the turn's leader.
  EXPECT_NE(files.at("RESULT-TURNOS.HTML").find("Pájaro"), std::string::npos);

  // Turn 41 again: of the pages, its own only is written (its bytes the same, as its turns are);
  // the latest page and the index are left as they were, and so is the history. (The report
  // is this run's, turn 41's.)
  const RunResult again = game.Run(41);
  ASSERT_EQ(again.status, 0) << again.errors;
  std::map<std::string, std::string> after = game.Files();
  for (const char* report : {"RESULT.TXT"}) {
    after.erase(report);
    files.erase(report);
  }
  EXPECT_EQ(after, files);
  // The console says what a run without the archive says, once.
  std::size_t lines = 0;
  for (std::size_t at = again.output.find("Preparando la p"); at != std::string::npos;
       at = again.output.find("Preparando la p", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u);
}

TEST(PageArchiveEndToEnd, ATurnAddedBetweenRelinksBothNeighboursOnly) {
  ArchivedGame game;
  ASSERT_EQ(game.Run(40).status, 0);
  ASSERT_EQ(game.Run(42).status, 0);
  const std::map<std::string, std::string> before = game.Files();
  ASSERT_EQ(game.Run(41).status, 0);
  const std::map<std::string, std::string> after = game.Files();
  // 40 and 42 get their links to 41, and nothing else of them changes.
  for (const char* name : {"RESULT-0040.HTML", "RESULT-0042.HTML"}) {
    const std::string& old = before.at(name);
    const std::string& now = after.at(name);
    ASSERT_NE(old, now) << name;
    const std::size_t start = old.find("<nav");
    EXPECT_EQ(now.substr(0, start), old.substr(0, start));
    EXPECT_EQ(now.substr(now.find("</nav>")), old.substr(old.find("</nav>")));
    EXPECT_NE(now.find("RESULT-0041.HTML"), std::string::npos);
  }
  // The latest page stays turn 42's, as it was.
  EXPECT_EQ(after.at("RESULT.HTML"), before.at("RESULT.HTML"));
  EXPECT_NE(after.at("RESULT-TURNOS.HTML"), before.at("RESULT-TURNOS.HTML"));
}

// A page of the archive that is not this program's, or not the user's, is left alone with a
// warning on standard error; the run goes on.
TEST(PageArchiveEndToEnd, APageThatIsNotOursIsLeftAlone) {
  struct Case {
    std::string what;
    std::function<void(const ArchivedGame&)> make;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {"garbled navigation",
       [](const ArchivedGame& game) {
         std::string page = ReadFile(game.File("RESULT-0040.HTML"));
         page.replace(page.find("<nav"), 4, "<nav data-x=\"1\"");
         WriteFile(game.File("RESULT-0040.HTML"), page);
       },
       "su l\xC3\xADnea de navegaci\xC3\xB3n no es la que escribe este programa"},
      {"link",
       [](const ArchivedGame& game) {
         fs::rename(game.File("RESULT-0040.HTML"), game.dir.path() / "elsewhere.html");
         fs::create_symlink(game.dir.path() / "elsewhere.html", game.File("RESULT-0040.HTML"));
       },
       "no es un archivo normal"},
      {"huge",
       [](const ArchivedGame& game) {
         std::ofstream(game.File("RESULT-0040.HTML"), std::ios::app)
             << std::string(9 * 1024 * 1024, 'x');
       },
       "mide m\xC3\xA1s de 8 MiB"},
  };
  for (const Case& c : cases) {
    ArchivedGame game;
    ASSERT_EQ(game.Run(40).status, 0);
    c.make(game);
    const std::string old = ReadFile(game.File("RESULT-0040.HTML"));
    const RunResult result = game.Run(41);
    EXPECT_EQ(result.status, 0) << c.what << ": " << result.errors;
    EXPECT_NE(result.errors.find(c.warning), std::string::npos) << c.what << ": " << result.errors;
    EXPECT_NE(result.errors.find("RESULT-0040.HTML"), std::string::npos) << c.what;
    EXPECT_EQ(ReadFile(game.File("RESULT-0040.HTML")), old) << c.what;
    EXPECT_TRUE(fs::exists(game.File("RESULT-0041.HTML"))) << c.what;
  }
}

// Only root can give a file to another user; elsewhere the test is skipped.
TEST(PageArchiveEndToEnd, APageOfAnotherUserIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give a page to another user";
  ArchivedGame game;
  ASSERT_EQ(game.Run(40).status, 0);
  ASSERT_EQ(chown(game.File("RESULT-0040.HTML").c_str(), 4242, 4242), 0);
  const std::string old = ReadFile(game.File("RESULT-0040.HTML"));
  const RunResult result = game.Run(41);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.errors.find("es de otro usuario"), std::string::npos) << result.errors;
  EXPECT_EQ(ReadFile(game.File("RESULT-0040.HTML")), old);
}

// The archive's files are outputs like the others: one that is a file the game reads is error 6.
TEST(PageArchiveEndToEnd, AnArchiveFileThatTheGameReadsIsRefused) {
  ArchivedGame game;
  fs::copy_file(game.File("XYPLAN.DAT"), game.File("RESULT-TURNOS.HTML"));
  const std::map<std::string, std::string> before = game.Files();
  game.SetTurn(40);
  const RunResult result =
      RunQuorbix({"game", "/WEB", "/M=RESULT-TURNOS.HTML"}, game.dir.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(result.status, 6) << result.errors;
  EXPECT_EQ(game.Files(), before);
}

// A history whose last line is damaged: error 8 before any output, every file as it was.
TEST(PageArchiveEndToEnd, AHistoryDamagedAtItsEndWritesNothing) {
  ArchivedGame game;
  ASSERT_EQ(game.Run(40).status, 0);
  std::ofstream(game.File("H.CSV"), std::ios::app | std::ios::binary) << "40,1,1,Fed,x,0\r\n";
  const std::map<std::string, std::string> before = game.Files();
  const RunResult result = game.Run(41);
  EXPECT_EQ(result.status, 8);
  EXPECT_EQ(game.Files(), before);
}

}  // namespace
}  // namespace quorbix::e2e

// The census CSV and the history end to end: the example game run over several turns, each
// output parsed here on its own terms and checked against the text report of the same run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_executable.h"

namespace quorbix::e2e {
namespace {

const std::filesystem::path kSourceDir = QUORBIX_SOURCE_DIR;
const std::string kHeader = "turno,sector,raza,nombre,planetas,completado";
const std::string kSeparator(68, '-');

// The races of the example game that sent planet files, with their names as UTF-8.
const std::vector<std::pair<int, std::string>> kPresentRaces = {
    {1, "Fed"},    {2, "Lagarto"}, {3, "Pájaro"}, {5, "Pirata"},
    {6, "Cíborg"}, {8, "Imperio"}, {9, "Robot"},  {11, "Colonia"}};

struct Game {
  Game() { std::filesystem::copy(kSourceDir / "examples" / "game", dir.path() / "game"); }
  std::filesystem::path File(const std::string& name) const { return dir.path() / "game" / name; }

  // Every turn file names `turn` (the signed word at offset 153).
  void SetTurn(int turn) const {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "game")) {
      if (entry.path().filename().string().rfind("GEN", 0) != 0) continue;
      std::string bytes = ReadFile(entry.path());
      bytes[153] = static_cast<char>(turn & 0xFF);
      bytes[154] = static_cast<char>((turn >> 8) & 0xFF);
      WriteFile(entry.path(), bytes);
    }
  }
  // Race `race` loses the planet of its file's `block`th 85-byte block: the owner word changes.
  void LosePlanet(int race, int block) const {
    const auto path = File("PDATA" + std::to_string(race) + ".DAT");
    std::string bytes = ReadFile(path);
    bytes[static_cast<std::size_t>(block) * 85 + 2] = 0;
    bytes[static_cast<std::size_t>(block) * 85 + 3] = 0;
    WriteFile(path, bytes);
  }
  RunResult Run(const std::vector<std::string>& options) const {
    std::vector<std::string> arguments = {"game"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunQuorbix(arguments, dir.path(), {{"NO_COLOR", "1"}});
  }

  TempDirectory dir;
};

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
    lines.push_back(text.substr(from, at - from));
  }
  EXPECT_EQ(from, text.size()) << "the text does not end with CR LF";
  return lines;
}

// The rows the CSV must hold for a run whose text report is `report`: every sector line of the
// table, its counts in the order of the present races, "<n>" marking a completed sector.
std::vector<std::string> RowsFromTextReport(const std::string& report, int turn) {
  std::vector<std::string> rows;
  for (const std::string& line : CrLfLines(report)) {
    std::istringstream words(line);
    std::string frame, sector;
    if (!(words >> frame >> sector) || frame != "=" ||
        sector.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    for (const auto& [race, name] : kPresentRaces) {
      std::string cell;
      words >> cell;
      const bool marked = cell.front() == '<';
      const std::string count = marked ? cell.substr(1, cell.size() - 2) : cell;
      rows.push_back(std::to_string(turn) + "," + sector + "," + std::to_string(race) + "," + name +
                     "," + count + "," + (marked ? "1" : "0"));
    }
  }
  return rows;
}

// The data rows of a CSV file, after checking its header.
std::vector<std::string> CsvRows(const std::string& text) {
  std::vector<std::string> lines = CrLfLines(text);
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return lines;
  EXPECT_EQ(lines.front(), kHeader);
  lines.erase(lines.begin());
  return lines;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(CensusCsvEndToEnd, TheHistoryFollowsTheGameThroughItsTurns) {
  Game game;
  // Turn 42 as it is, with both outputs asked for on the command line.
  ASSERT_EQ(game.Run({"/CSV", "/HIST=HIST.CSV"}).status, 0);
  const std::vector<std::string> turn42 = RowsFromTextReport(ReadFile(game.File("RESULT.TXT")), 42);
  ASSERT_EQ(turn42.size(), 12u * 8u);
  EXPECT_EQ(turn42[0], "42,1,1,Fed,20,1");
  EXPECT_EQ(CsvRows(ReadFile(game.File("RESULT.CSV"))), turn42);
  EXPECT_EQ(ReadFile(game.File("HIST.CSV")), ReadFile(game.File("RESULT.CSV")));

  // Turn 43: race 1 has lost a planet; the history gains the turn after 42.
  game.SetTurn(43);
  game.LosePlanet(1, 0);
  ASSERT_EQ(game.Run({"/CSV", "/HIST=hist.csv"}).status, 0);
  const std::vector<std::string> turn43 = RowsFromTextReport(ReadFile(game.File("RESULT.TXT")), 43);
  EXPECT_EQ(CsvRows(ReadFile(game.File("RESULT.CSV"))), turn43);
  EXPECT_NE(RowsFromTextReport(ReadFile(game.File("RESULT.TXT")), 42), turn42);
  EXPECT_EQ(CsvRows(ReadFile(game.File("HIST.CSV"))), Join({turn42, turn43}));

  // Turn 41, run late and set in QUORBIX.INI: it goes before the others.
  game.SetTurn(41);
  const std::string configuration = ReadFile(game.File("QUORBIX.INI"));
  WriteFile(game.File("QUORBIX.INI"), "CSV=SI\r\nHISTORIAL=HIST.CSV\r\n" + configuration);
  const RunResult late = game.Run({});
  ASSERT_EQ(late.status, 0);
  EXPECT_NE(late.output.find(" Generando CSV...\n Actualizando historial...\n"), std::string::npos);
  const std::vector<std::string> turn41 = RowsFromTextReport(ReadFile(game.File("RESULT.TXT")), 41);
  EXPECT_EQ(CsvRows(ReadFile(game.File("HIST.CSV"))), Join({turn41, turn42, turn43}));

  // Turn 43 again after a further change: its rows are replaced, nothing is added.
  WriteFile(game.File("QUORBIX.INI"), configuration);
  game.SetTurn(43);
  game.LosePlanet(1, 1);
  ASSERT_EQ(game.Run({"/HIST=HIST.CSV"}).status, 0);
  const std::vector<std::string> again = RowsFromTextReport(ReadFile(game.File("RESULT.TXT")), 43);
  EXPECT_NE(again, turn43);
  EXPECT_EQ(CsvRows(ReadFile(game.File("HIST.CSV"))), Join({turn41, turn42, again}));
  ASSERT_EQ(game.Run({"/HIST=HIST.CSV"}).status, 0);
  EXPECT_EQ(CsvRows(ReadFile(game.File("HIST.CSV"))), Join({turn41, turn42, again}));
}

TEST(CensusCsvEndToEnd, ADamagedHistoryIsRefusedAndNothingIsWritten) {
  Game game;
  ASSERT_EQ(game.Run({"/CSV", "/HIST=HIST.CSV"}).status, 0);
  std::string damaged = ReadFile(game.File("HIST.CSV"));
  damaged.insert(damaged.find("\r\n42,2,") + 2, "42,2,1,Fed,tres,0\r\n");
  WriteFile(game.File("HIST.CSV"), damaged);
  const std::string report = ReadFile(game.File("RESULT.TXT"));
  const std::string csv = ReadFile(game.File("RESULT.CSV"));

  game.SetTurn(43);
  const RunResult refused = game.Run({"/CSV", "/HIST=HIST.CSV"});
  EXPECT_EQ(refused.status, 8);
  EXPECT_TRUE(refused.output.ends_with(
      kSeparator + "\nError 008\nEl historial no es de este programa o está dañado:\n" +
      "GAME\\HIST.CSV\n" + kSeparator + "\n"))
      << refused.output;
  EXPECT_EQ(ReadFile(game.File("HIST.CSV")), damaged);
  EXPECT_EQ(ReadFile(game.File("RESULT.TXT")), report);
  EXPECT_EQ(ReadFile(game.File("RESULT.CSV")), csv);
}

// The outputs are put in place together: the last one failing leaves the report, the CSV and
// the history of the turn before, and no temporary file.
TEST(CensusCsvEndToEnd, AnOutputThatCannotBeWrittenLeavesEveryOtherAsItWas) {
  Game game;
  const std::vector<std::string> options = {"/CSV", "/HIST=HIST.CSV", "/SVG"};
  ASSERT_EQ(game.Run(options).status, 0);
  std::map<std::string, std::string> before;
  for (const std::string name : {"RESULT.TXT", "RESULT.CSV", "HIST.CSV", "RESULT.SVG"}) {
    before[name] = ReadFile(game.File(name));
  }
  std::filesystem::permissions(game.File("RESULT.SVG"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);

  game.SetTurn(43);
  EXPECT_EQ(game.Run(options).status, 99);
  for (const auto& [name, bytes] : before) EXPECT_EQ(ReadFile(game.File(name)), bytes) << name;
  for (const auto& entry : std::filesystem::directory_iterator(game.dir.path() / "game")) {
    EXPECT_EQ(entry.path().filename().string().rfind(".quorbix", 0), std::string::npos)
        << entry.path();
  }
  std::filesystem::permissions(game.File("RESULT.SVG"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

// A history of exactly `size` bytes, of rows of turns before 42 with long names.
std::string HistoryOfSize(std::size_t size) {
  std::string text = kHeader + "\r\n";
  const std::string name(60, 'n');
  for (int turn = -32768;; ++turn) {
    for (int sector = 1; sector <= 255; ++sector) {
      for (int race = 1; race <= 11; ++race) {
        const std::string key =
            std::to_string(turn) + "," + std::to_string(sector) + "," + std::to_string(race) + ",";
        const std::size_t row = key.size() + name.size() + 6;  // ",0,0" and CR LF
        if (text.size() + 2 * row > size) {
          // The last row's name takes up what is left.
          return text + key + std::string(size - text.size() - key.size() - 6, 'n') + ",0,0\r\n";
        }
        text += key + name + ",0,0\r\n";
      }
    }
  }
}

// The history is the program's own file: it may be larger than any input file, and a turn
// that would take it past its own limit is refused before anything is written, as is a
// history past the limit when read.
TEST(CensusCsvEndToEnd, TheHistoryHasALimitOfItsOwn) {
  constexpr std::size_t kLimit = 128 * 1024 * 1024;  // as the reference (doc/reference.md) gives it
  Game game;
  const std::string large = HistoryOfSize(17 * 1024 * 1024);
  WriteFile(game.File("HIST.CSV"), large);
  const RunResult read = game.Run({"/HIST=HIST.CSV"});
  ASSERT_EQ(read.status, 0) << read.errors;
  const std::string merged = ReadFile(game.File("HIST.CSV"));
  ASSERT_TRUE(merged.starts_with(large));
  const std::size_t turnSize = merged.size() - large.size();
  EXPECT_EQ(CsvRows(kHeader + "\r\n" + merged.substr(large.size())).size(), 12u * 8u);

  const std::string report = ReadFile(game.File("RESULT.TXT"));
  const std::string full = HistoryOfSize(kLimit - turnSize + 1);
  WriteFile(game.File("HIST.CSV"), full);
  const RunResult refused = game.Run({"/CSV", "/HIST=HIST.CSV"});
  EXPECT_EQ(refused.status, 99);
  EXPECT_EQ(refused.errors, "quorbix: el historial GAME\\HIST.CSV tendría " +
                                std::to_string(kLimit + 1) +
                                " bytes con el turno 42 (máximo 128 MiB); no se escribe nada: "
                                "empiece un historial nuevo con otro nombre\n");
  EXPECT_TRUE(ReadFile(game.File("HIST.CSV")) == full);
  EXPECT_EQ(ReadFile(game.File("RESULT.TXT")), report);
  EXPECT_FALSE(std::filesystem::exists(game.File("RESULT.CSV")));

  // A history of the limit exactly, this turn's rows in it: read, and written again.
  const std::string atLimit = HistoryOfSize(kLimit - turnSize) + merged.substr(large.size());
  ASSERT_EQ(atLimit.size(), kLimit);
  WriteFile(game.File("HIST.CSV"), atLimit);
  const RunResult again = game.Run({"/HIST=HIST.CSV"});
  ASSERT_EQ(again.status, 0) << again.errors;
  EXPECT_TRUE(ReadFile(game.File("HIST.CSV")) == atLimit);

  std::filesystem::resize_file(game.File("HIST.CSV"), kLimit + 1);
  const RunResult tooLarge = game.Run({"/HIST=HIST.CSV"});
  EXPECT_EQ(tooLarge.status, 99);
  EXPECT_EQ(tooLarge.errors, "quorbix: el archivo GAME\\HIST.CSV es demasiado grande: " +
                                 std::to_string(kLimit + 1) + " bytes (máximo 128 MiB)\n");
}

#ifndef _WIN32
// "/" and "\" both separate folders, a path with a folder is taken from the current folder and
// an absolute one from the root; the game folder is two levels away from the current one.
TEST(CensusCsvEndToEnd, HistoryPathsAreTakenFromTheCurrentFolder) {
  Game game;
  const std::filesystem::path here = game.dir.path() / "a" / "b";
  std::filesystem::create_directories(here / "sub");
  struct Case {
    std::string option;
    std::filesystem::path history;  // where the history must be
  };
  const std::vector<Case> cases = {
      {"/HIST=sub/H1.CSV", here / "sub" / "H1.CSV"},
      {"/HIST=sub\\H2.CSV", here / "sub" / "H2.CSV"},
      {"/HIST=" + (here / "sub" / "h3.csv").string(), here / "sub" / "H3.CSV"},
      {"/HIST=../H4.CSV", game.dir.path() / "a" / "H4.CSV"},
      {"/HIST=..\\H4.CSV", game.dir.path() / "a" / "H4.CSV"},  // the same file, merged into
  };
  for (const Case& c : cases) {
    const RunResult result = RunQuorbix({"../../game", c.option}, here, {{"NO_COLOR", "1"}});
    EXPECT_EQ(result.status, 0) << c.option << "\n" << result.errors;
    EXPECT_EQ(CsvRows(ReadFile(c.history)).size(), 12u * 8u) << c.option;
    EXPECT_FALSE(std::filesystem::exists(game.File(c.history.filename().string()))) << c.option;
  }
  const RunResult missing = RunQuorbix({"../../game", "/HIST=nada/H.CSV"}, here);
  EXPECT_EQ(missing.status, 99);
  EXPECT_EQ(missing.errors, "quorbix: no existe el directorio del historial nada\n");  // as typed
}

TEST(CensusCsvEndToEnd, AHistoryThatIsASymbolicLinkIsFollowed) {
  Game game;
  ASSERT_EQ(game.Run({"/HIST=HIST.CSV"}).status, 0);
  std::filesystem::create_directory(game.dir.path() / "archivo");
  const auto target = game.dir.path() / "archivo" / "orion.csv";
  std::filesystem::rename(game.File("HIST.CSV"), target);
  std::filesystem::create_symlink(target, game.File("HIST.CSV"));
  game.SetTurn(43);
  ASSERT_EQ(game.Run({"/HIST=HIST.CSV"}).status, 0);
  ASSERT_TRUE(std::filesystem::is_symlink(game.File("HIST.CSV")));
  EXPECT_EQ(std::filesystem::read_symlink(game.File("HIST.CSV")), target);
  const std::vector<std::string> rows = CsvRows(ReadFile(target));
  ASSERT_EQ(rows.size(), 2u * 12u * 8u);
  EXPECT_EQ(rows.front().rfind("42,", 0), 0u);
  EXPECT_EQ(rows.back().rfind("43,", 0), 0u);
}
#endif

}  // namespace
}  // namespace quorbix::e2e

/*
 * Feeds whole configuration texts through the reading of QUORBIX.INI and checks the exit status,
 * the stored values and the console text. Most tests build a ConfigurationRun from the file's text
 * and look at what it holds afterwards. The ConfiguredGame fixture runs the whole program over a
 * small game folder instead, then reads the file again to see the settings. Values taken from the
 * file are expected with the trailing blanks of their fixed-width field.
 */
#include "config/configuration_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "driver/command_line.h"
#include "driver/run_sequence.h"
#include "testing/configuration_run.h"

namespace quorbix {
namespace {

using testing::ConfigurationRun;
using testing::DosText;
using testing::kSeparatorLine;

// A value is what follows the key in an 80-character field, so its width is 80 less the key's
// length: 69 after "NOMPARTIDA=", 74 after "RAZA1=", 73 after "RAZA10=".
std::string Padded(std::string_view text, std::size_t width) { return FixedField(text, width); }

TEST(ConfigurationFile, SectionCheck) {
  struct Case {
    const char* name;
    std::string text;
    int status;
  };
  // Text after a Ctrl-Z is not read, so a header there counts as missing. With the headers in the
  // wrong order the section check passes, as each begins some line; the settings part then runs
  // past the comments header to the sectors header, no comments header follows, and the run ends
  // with 99 instead of 2.
  const std::vector<Case> cases = {
      {"upper-case headers", DosText({"[SECTORES]", "[COMENTARIOS]"}), 0},
      {"lower and mixed case", DosText({"[sectores]", "[Comentarios]"}), 0},
      {"text after the headers", DosText({"[SECTORES] mapa", "[COMENTARIOS]x"}), 0},
      {"blank before the comments header", DosText({"[SECTORES]", " [COMENTARIOS]"}), 2},
      {"blank before the sectors header", DosText({" [SECTORES]", "[COMENTARIOS]"}), 2},
      {"no comments header", DosText({"[SECTORES]", "1 0 10 10 0"}), 2},
      {"no sectors header", DosText({"[COMENTARIOS]"}), 2},
      {"empty file", "", 2},
      {"Ctrl-Z before the comments header", "[SECTORES]\r\n\x1a[COMENTARIOS]\r\n", 2},
      {"comments header before the sectors header", DosText({"[COMENTARIOS]", "[SECTORES]"}), 99},
  };
  for (const Case& c : cases) {
    ConfigurationRun run(c.text);
    EXPECT_EQ(run.status, c.status) << c.name;
  }
}

// The whole file is surveyed before any setting is applied, so even the valid lines above the
// sectors header leave the defaults as they were. The blank before "[COMENTARIOS]" is what makes
// that section missing.
TEST(ConfigurationFile, MissingSectionWritesItsBlockAndStoresNothing) {
  ConfigurationRun run(DosText({"NOMPARTIDA=Partida", "RAZA1=Nuevos", "NUMPLAN=7", "HTML=SI",
                                "[SECTORES]", "1 0 10 10 0", " [COMENTARIOS]", "nota"}));
  // Cp850 gives the accented letter as the single byte that the console text holds.
  static constexpr auto kMessage =
      Cp850("Falta alguna sección en QUORBIX.INI. Comprueba que existan ");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.console.Text(), std::string(kSeparatorLine) + "\nError 002\n" + kMessage.str() +
                                    "\n[Sectores] y [Comentarios]\n" + std::string(kSeparatorLine) +
                                    "\n");
  EXPECT_EQ(run.settings.gameName, "");
  EXPECT_EQ(run.settings.planetsToComplete, 0);
  EXPECT_EQ(run.settings.reportFormat, ReportFormat::kText);
  EXPECT_EQ(run.settings.raceNames[1], "Fed");
  EXPECT_EQ(run.sectors.rectangleCount, 0);
  EXPECT_EQ(run.comments.commentCount, 0);
}

// Only NoOrdinaryFile is turned into the missing-configuration error; another failure to read
// passes through ReadConfiguration and ends as 99. The file's text is complete, so the status can
// come from nothing but the reading.
TEST(ConfigurationFile, UnreadableFileIsUnexpected) {
  testing::TestServices run;
  run.fs.AddFile("C:\\JUEGO\\QUORBIX.INI", DosText({"[SECTORES]", "[COMENTARIOS]"}));
  run.fs.unreadablePaths.insert(MemoryFileSystem::Key("C:\\JUEGO\\QUORBIX.INI"));
  EXPECT_EQ(run.Catch([&] {
    ReadConfiguration(run.context, NoProgress::Instance(), DefaultSettings("C:\\JUEGO\\"));
  }),
            99);
}

// The settings lines are followed by an empty sectors and comments section.
TEST(ConfigurationFile, SettingsLines) {
  using Getter = std::function<std::string(const RunSettings&)>;
  // Each getter turns one setting into text, so that a single table can check names, paths,
  // numbers and switches alike.
  const Getter gameName = [](const RunSettings& s) { return s.gameName; };
  const Getter reportPath = [](const RunSettings& s) { return s.reportPath; };
  const Getter mapPath = [](const RunSettings& s) { return s.mapPath; };
  const Getter planets = [](const RunSettings& s) { return NumberText(s.planetsToComplete); };
  const Getter html = [](const RunSettings& s) {
    return s.reportFormat == ReportFormat::kHtml ? "1" : "0";
  };
  const Getter svg = [](const RunSettings& s) { return s.drawStarMap ? "1" : "0"; };
  // `n` is captured by value because the getter is kept in the table after this call has returned.
  const auto race = [](int n) {
    return Getter([n](const RunSettings& s) { return s.raceNames[n]; });
  };
  const Getter csv = [](const RunSettings& s) { return s.writeCensusCsv ? "1" : "0"; };
  const Getter history = [](const RunSettings& s) { return s.historyPath; };
  struct Case {
    std::vector<std::string> lines;
    Getter get;
    std::string expected;
  };
  // "NOMPARTIDA = " takes 13 of the 80 characters, which leaves 67 of the 70 letters; without its
  // two blanks the key takes 11, so the value is 67 letters and two blanks of padding. The "="
  // belongs to a race's key, which keeps RAZA1 from matching RAZA10. Underscores become blanks in
  // the game's name but stay in a race's name. For names, paths and numbers the last line wins,
  // even an empty one; HTML, SVG and CSV can only be switched on, so a later NO changes nothing.
  const std::vector<Case> cases = {
      {{"  nompartida = Mi_Partida"}, gameName, Padded("Mi Partida", 69)},
      {{"NOMPARTIDA="}, gameName, std::string(69, ' ')},
      {{"NOMPARTIDA=_X_"}, gameName, Padded(" X ", 69)},
      // The line is cut to 80 characters before its blanks are removed.
      {{"NOMPARTIDA = " + std::string(70, 'A')}, gameName, Padded(std::string(67, 'A'), 69)},
      {{"RAZA3 = Los Bir"}, race(3), Padded("LosBir", 74)},
      {{"RAZA11=X_Y"}, race(11), Padded("X_Y", 73)},
      {{"RAZA10=Rebeldes"}, race(10), Padded("Rebeldes", 73)},
      {{"RAZA10=Rebeldes"}, race(1), "Fed"},
      {{"RAZA1=Federacion"}, race(1), Padded("Federacion", 74)},
      {{"RAZA1=Federacion"}, race(10), "Reb"},
      {{"RAZA12=Otra"}, race(11), "Col"},
      {{"MAPA=C:\\MAPAS\\XY PLAN.DAT"}, mapPath, Padded("C:\\MAPAS\\XYPLAN.DAT", 75)},
      {{"RESULT=C:\\A\\R.TXT", "result = c:\\b\\s.txt"}, reportPath, Padded("c:\\b\\s.txt", 73)},
      {{"NUMPLAN=12.5"}, planets, "12"},
      {{"NUMPLAN=13.5"}, planets, "14"},
      {{"NUMPLAN= 7 "}, planets, "7"},
      {{"NUMPLAN=abc"}, planets, "0"},
      {{"NUMPLAN=1 0"}, planets, "10"},
      {{"NUMPLAN=-32768"}, planets, "-32768"},
      {{"NUMPLAN=5", "NUMPLAN=9"}, planets, "9"},
      {{"html=si"}, html, "1"},
      {{"HTML=SIEMPRE"}, html, "1"},
      {{"HTML = S I"}, html, "1"},
      {{"HTML=NO"}, html, "0"},
      {{"HTML=SI", "HTML=NO"}, html, "1"},
      {{"svg = si"}, svg, "1"},
      {{"SVG=NO"}, svg, "0"},
      {{"SVG=SI", "SVG=NO"}, svg, "1"},
      {{"HTML=SI"}, svg, "0"},
      {{"; NOMPARTIDA=Comentada"}, gameName, ""},
      {{"csv = si"}, csv, "1"},
      {{"CSV=NO"}, csv, "0"},
      {{"CSV=SI", "CSV=NO"}, csv, "1"},
      {{"HISTORIAL = c:\\h\\hist.csv"}, history, Padded("c:\\h\\hist.csv", 70)},
      {{"historial=A.CSV", "HISTORIAL="}, history, std::string(70, ' ')},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const std::string& line : c.lines) text += line + "\r\n";
    text += DosText({"[SECTORES]", "[COMENTARIOS]"});
    ConfigurationRun run(text);
    // Stops at the first failed run, whose settings would say nothing about the line under test.
    ASSERT_EQ(run.status, 0) << text;
    EXPECT_EQ(c.get(run.settings), c.expected) << text;
  }
}

// The byte-order mark Notepad puts first is skipped, and the file is then UTF-8: in a file the
// survey keeps and in one read again for its size.
TEST(ConfigurationFile, AByteOrderMarkIsSkippedAndMakesTheFileUtf8) {
  // 40000 lines of 30 characters make 1,200,000 bytes, more than the 1,048,576 the survey keeps,
  // so the second round opens the file again and has to skip the mark a second time.
  for (const std::size_t filler : {std::size_t{0}, std::size_t{40000}}) {
    // NUMPLAN stands right behind the mark: if the mark were left in, the key would not match and
    // the number would stay 0. The bytes C3 91 are one letter, which is A5 in CP850.
    std::string text = "\xEF\xBB\xBFNUMPLAN=10\r\nNOMPARTIDA=\xC3\x91u\r\n";
    for (std::size_t line = 0; line < filler; ++line) text += ";" + std::string(29, 'c') + "\r\n";
    ConfigurationRun run(text + testing::SectorsFile(""));
    ASSERT_EQ(run.status, 0) << filler;
    EXPECT_EQ(run.settings.planetsToComplete, 10) << filler;
    EXPECT_EQ(TrimSpaces(run.settings.gameName), "\xA5u") << filler;
  }
}

TEST(ConfigurationFile, SettingsPartEnds) {
  // A setting after the sectors header is a line of the sectors section.
  {
    ConfigurationRun run(DosText({"[SECTORES]", "NOMPARTIDA=X 1 2 3 4", "[COMENTARIOS]"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.settings.gameName, "");
    // The line has five parts, as a rectangle has, and is taken as one although the first is no
    // number.
    EXPECT_EQ(run.sectors.rectangleCount, 1);
  }
  // A line that reads as the sectors header once its blanks are gone ends the settings part
  // early; the true header then is a line of the sectors section.
  {
    // The survey compares lines as they stand, so the fourth line satisfies the section check;
    // ReadSettingsPart compares them without blanks and already stops at the first.
    ConfigurationRun run(
        DosText({"[SEC TORES]", "1 0 10 10 0", "NUMPLAN=3", "[SECTORES]", "[COMENTARIOS]"}));
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.settings.planetsToComplete, 0);
    // The rectangle line before it was read as one; the setting is the incomplete line.
    EXPECT_TRUE(run.console.Text().ends_with("\nNUMPLAN=3\n" + std::string(kSeparatorLine) + "\n"))
        << run.console.Text();
  }
}

// A file up to a mebibyte is read from the disk once and a larger one twice: either way every
// line is read, in CP850 or in UTF-8.
TEST(ConfigurationFile, LargeFilesReadWhole) {
  constexpr std::size_t kMebibyte = 1024 * 1024;
  // The other lines add 64 bytes, or 65 in UTF-8, so the first size stays within the mebibyte that
  // is kept and the other three pass it.
  for (const std::size_t filler : {kMebibyte - 100, kMebibyte, kMebibyte + 1, 3 * kMebibyte}) {
    for (const bool utf8 : {false, true}) {
      const std::string name = utf8 ? "A\xC3\xB1o" : "A\xA4o";
      ConfigurationRun run(DosText({"NOMPARTIDA=" + name, "NUMPLAN=7", "[SECTORES]", "1 0 10 10 0",
                                    "[COMENTARIOS]", "nota", std::string(filler, 'x'), "fin"}));
      const std::string context =
          NumberText(static_cast<long long>(filler)) + (utf8 ? " utf8" : "");
      ASSERT_EQ(run.status, 0) << context << run.console.Text();
      EXPECT_EQ(run.settings.gameName, Padded("A\xA4o", 69)) << context;
      EXPECT_EQ(run.settings.planetsToComplete, 7) << context;
      EXPECT_EQ(run.sectors.rectangleCount, 1) << context;
      // The long line counts as one comment, cut to 80 characters; "fin" in third place shows that
      // its remainder is not handed out as further lines.
      EXPECT_EQ(run.comments.commentCount, 3) << context;
      EXPECT_EQ(run.comments.lines[2], std::string(80, 'x')) << context;
      EXPECT_EQ(run.comments.lines[3], Padded("fin", 80)) << context;
    }
  }
}

// The value is rounded before the range is checked, so 32767.5 fails as 32768. 1E999 reads as
// infinity, which no 16-bit number can hold.
TEST(ConfigurationFile, NumberOfPlanetsOutsideSixteenBitsIsUnexpected) {
  for (const char* line : {"NUMPLAN=40000", "NUMPLAN=32767.5", "NUMPLAN=-32769", "NUMPLAN=1E999"}) {
    ConfigurationRun run(DosText({line, "[SECTORES]", "[COMENTARIOS]"}));
    EXPECT_EQ(run.status, 99) << line;
    EXPECT_NE(run.console.Text().find("Error 099"), std::string::npos) << line;
  }
}

// A whole run in memory: the file's settings reach the run summary, and options override them.
class ConfiguredGame : public ::testing::Test {
 protected:
  // The file names a map outside the game folder, and a third map stands ready for the /M option,
  // so either choice finds a file. HTML=SI goes with a RESULT path ending in .TXT, to show the
  // extension being replaced.
  ConfiguredGame() {
    fileSystem.AddFile(
        "C:\\JUEGO\\QUORBIX.INI",
        DosText({"NOMPARTIDA=Gran_Partida", "RESULT=C:\\INFORMES\\FINAL.TXT",
                 "MAPA=C:\\MAPAS\\MAPA.DAT", "NUMPLAN=12", "HTML=SI", "RAZA1=Federacion",
                 "RAZA11=Colonos", "[SECTORES]", "1 0 3000 1500 1500", "2 0 1500 1500 0",
                 "[COMENTARIOS]", "Reglas"}));
    fileSystem.AddFile("C:\\JUEGO\\XYPLAN.DAT", std::string(3000, '\0'));
    fileSystem.AddFile("C:\\MAPAS\\MAPA.DAT", std::string(3000, '\0'));
    fileSystem.AddFile("C:\\MAPAS\\OTRO.DAT", std::string(3000, '\0'));
    fileSystem.AddDirectory("C:\\INFORMES");
  }

  struct Outcome {
    int status;
    std::string text;
    RunSettings settings;
  };
  // RunProgram returns only a status, so the settings are worked out again here, from the same
  // file and the same options; they are not the object the program used. A change in how the
  // program combines the two must be followed here, or the settings checks will test only this
  // copy.
  Outcome Run(std::string commandTail) {
    RecordingConsole console;
    RunContext context(fileSystem);
    const int status = RunProgram(console, context, commandTail);
    // The settings the run took: the file's, then the options over them.
    RecordingConsole unused;
    // The folder is fixed, so `commandTail` has to name C:\JUEGO for both readings to take the
    // same file.
    RunSettings settings =
        ReadConfigurationShowingProgress(unused, context, DefaultSettings("C:\\JUEGO\\")).settings;
    // Must come after the file's settings are read, since what is applied last wins.
    ApplyOptions(SplitCommandLine(commandTail), settings, context);
    return {status, console.Text(), settings};
  }

  // Built anew for each test, as the fixture is, and shared by the program's run and the second
  // reading.
  MemoryFileSystem fileSystem;
};

// Matches whole lines only. The line break put before `text` lets its first line match too; a last
// line without a line break at its end is not found.
bool HasLine(const std::string& text, std::string_view line) {
  return ("\n" + text).find("\n" + std::string(line) + "\n") != std::string::npos;
}

TEST_F(ConfiguredGame, FileSettingsReachTheRunSummary) {
  const Outcome run = Run("C:\\JUEGO");
  EXPECT_EQ(run.status, 0) << run.text;
  // Two sector lines with different numbers give two sectors of one rectangle each.
  EXPECT_TRUE(HasLine(run.text, " Leyendo sectores...Ok ... 2 Sectores, 2 Rectangulos"))
      << run.text;
  EXPECT_TRUE(HasLine(run.text, " Directorio partida: C:\\JUEGO\\")) << run.text;
  EXPECT_TRUE(HasLine(run.text, " Mapa: C:\\MAPAS\\MAPA.DAT")) << run.text;
  // The file says FINAL.TXT; HTML=SI turns the extension into HTM.
  EXPECT_TRUE(HasLine(run.text, " Resultado: C:\\INFORMES\\FINAL.HTM")) << run.text;
  // The number is printed with a blank in the sign's place and one behind it, hence two blanks
  // before 12 and one after.
  EXPECT_TRUE(HasLine(run.text, " Planetas para completar sector:  12 ")) << run.text;
  EXPECT_EQ(run.text.find("Aviso"), std::string::npos) << run.text;
  EXPECT_EQ(run.settings.gameName, Padded("Gran Partida", 69));
  EXPECT_EQ(run.settings.reportFormat, ReportFormat::kHtml);
  EXPECT_EQ(run.settings.raceNames[1], Padded("Federacion", 74));
  EXPECT_EQ(run.settings.raceNames[11], Padded("Colonos", 73));
}

TEST_F(ConfiguredGame, OptionsOverrideTheFile) {
  const Outcome run = Run("C:\\JUEGO /NP=OTRO /P=5 /M=C:\\MAPAS\\OTRO.DAT /R=C:\\INFORMES\\X.TXT");
  EXPECT_EQ(run.status, 0) << run.text;
  EXPECT_TRUE(HasLine(run.text, " Mapa: C:\\MAPAS\\OTRO.DAT")) << run.text;
  // No option mentions HTML, so the file's HTML=SI still holds and X.TXT is reported as X.HTM.
  EXPECT_TRUE(HasLine(run.text, " Resultado: C:\\INFORMES\\X.HTM")) << run.text;
  EXPECT_TRUE(HasLine(run.text, " Planetas para completar sector:  5 ")) << run.text;
  // A name given as an option is stored as it stands, while the file's own comes padded to its
  // field.
  EXPECT_EQ(run.settings.gameName, "OTRO");
  // A setting without an option keeps the file's value.
  EXPECT_EQ(run.settings.raceNames[1], Padded("Federacion", 74));
}

}  // namespace
}  // namespace quorbix

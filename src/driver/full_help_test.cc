// The full help against the program and its documents: both manual pages, the reference and the
// Windows LEAME.TXT and README.TXT list the same options and exit statuses as the help.
#include "driver/full_help.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "base/message_catalogue.h"
#include "base/utf8_text.h"
#include "testing/golden_files.h"

namespace quorbix {
namespace {

using testing::ReadSourceFile;

// The words that stand alone on the command line, beside the options.
const std::vector<std::string> kWords = {"/?", "/H", "--help", "-h", "--init", "--version"};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The text from the line that starts with `heading` up to the next line that starts with `next`.
std::string Section(const std::string& text, const std::string& heading, const std::string& next) {
  const std::size_t start = text.find("\n" + heading);
  EXPECT_NE(start, std::string::npos) << heading;
  const std::size_t end = text.find("\n" + next, start + 1);
  return text.substr(start, end - start);
}

// The option as the documents name it: "/NP=", "/HTML"; empty for a settings key alone.
std::string Key(const OptionRow& option) {
  if (option.commandKey.empty()) return "";
  return "/" + std::string(option.commandKey) + (option.kind == OptionKind::kFlag ? "" : "=");
}

// The manual's roff without its escapes for hyphens and quotes.
std::string Unescaped(std::string line) {
  for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
  return line;
}

std::set<std::string> HelpStatuses() {
  std::set<std::string> statuses;
  bool inList = false;
  for (const std::string& line : FullHelpLines(OptionTable())) {
    if (line == "Estados de salida:") inList = true;
    if (inList && line.empty()) break;
    if (inList && line.starts_with("  ")) statuses.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  return statuses;
}

// In every language the help keeps its form: as many lines, each within a console's width.
TEST(FullHelp, EveryLanguageFitsAConsole) {
  const std::size_t lineCount = FullHelpLines(OptionTable()).size();
  for (const LanguageRow& language : LanguageTable()) {
    SCOPED_TRACE(language.code);
    UseLanguage(language);
    const std::vector<std::string> lines = FullHelpLines(OptionTable());
    EXPECT_EQ(lines.size(), lineCount);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
  }
  UseLanguage(SourceLanguage());
}

TEST(FullHelp, LinesFitAConsoleAndListEveryOption) {
  std::string help;
  for (const std::string& line : FullHelpLines(OptionTable())) {
    EXPECT_LE(line.size(), 79u) << line;
    help += line + "\n";
  }
  for (const OptionRow& option : OptionTable()) {
    EXPECT_NE(help.find("  " + Utf8ToCp850(CommandLineForm(option))), std::string::npos);
    EXPECT_NE(help.find(Utf8ToCp850(SettingsForm(option))), std::string::npos);
    EXPECT_NE(help.find(Utf8ToCp850(option.meaning)), std::string::npos);
  }
  for (const std::string& word : kWords) EXPECT_NE(help.find(word), std::string::npos) << word;
}

// The two manual pages, the source of each and the names of its sections.
struct ManualPage {
  std::string path, synopsis, options, files, exitStatus;
};
const std::vector<ManualPage> kManualPages = {
    {"doc/quorbix.1.in", ".SH SINOPSIS", ".SH OPCIONES", ".SH ARCHIVOS",
     ".SH \"ESTADO DE SALIDA\""},
    {"doc/quorbix.en.1.in", ".SH SYNOPSIS", ".SH OPTIONS", ".SH FILES", ".SH \"EXIT STATUS\""},
};

// The Windows pages beside quorbix.exe, and the heading of each one's list of exit statuses.
struct WindowsPage {
  std::string path, exitStatusHeading;
};
const std::vector<WindowsPage> kWindowsPages = {
    {"packaging/windows/LEAME.TXT.in", "\nEstados de salida"},
    {"packaging/windows/README.TXT.in", "\nExit statuses"},
};

// Each option and word has an entry of each manual's option list, and every entry a text.
TEST(FullHelp, TheManualsHaveAnEntryForEveryOption) {
  for (const ManualPage& page : kManualPages) {
    SCOPED_TRACE(page.path);
    const std::vector<std::string> lines =
        Lines(Section(ReadSourceFile(page.path), page.options, ".SH "));
    std::vector<std::string> tags;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i] != ".TP") continue;
      tags.push_back(Unescaped(lines[i + 1]));
      const bool hasText = i + 2 < lines.size() && !lines[i + 2].starts_with(".TP") &&
                           !lines[i + 2].starts_with(".PP");
      EXPECT_TRUE(hasText) << "an empty entry: " << lines[i + 1];
    }
    const auto hasTag = [&tags](const std::string& key) {
      for (const std::string& tag : tags) {
        if (tag.find(" " + key) != std::string::npos) return true;
      }
      return false;
    };
    for (const OptionRow& option : OptionTable()) {
      if (Key(option).empty()) continue;
      EXPECT_TRUE(hasTag(Key(option))) << Key(option);
    }
    for (const std::string& word : kWords) EXPECT_TRUE(hasTag(word)) << word;
    // A file of the list is an entry of its own, never glued to the text above it.
    const std::vector<std::string> manual = Lines(ReadSourceFile(page.path));
    for (std::size_t i = 1; i < manual.size(); ++i) {
      if (!manual[i].starts_with(".IB DirUnpack /")) continue;
      EXPECT_EQ(manual[i - 1], ".TP") << "glued to the text above: " << manual[i];
    }
  }
}

TEST(FullHelp, TheManualsTheReferenceAndTheWindowsPagesNameEveryOptionAndSettingsKey) {
  const std::string reference = ReadSourceFile("doc/reference.md");
  const std::string referenceOptions = Section(reference, "### Options", "## ");
  const std::string referenceSettings = Section(reference, "**Settings**", "**`[SECTORES]`**");
  const std::size_t usage = reference.find("\nquorbix DIRECTORY [");
  ASSERT_NE(usage, std::string::npos);
  const std::string referenceUsage =
      reference.substr(usage, reference.find('\n', usage + 1) - usage);
  for (const OptionRow& option : OptionTable()) {
    const std::string key = Key(option);
    // The race names' key stands for RAZA1= to RAZA11=.
    const std::string setting =
        std::string(option.settingsKey) + (option.kind == OptionKind::kRaceName ? "1=" : "");
    for (const ManualPage& page : kManualPages) {
      const std::string manual = ReadSourceFile(page.path);
      if (!key.empty()) {
        EXPECT_NE(Unescaped(Section(manual, page.synopsis, ".SH ")).find(key), std::string::npos)
            << page.path << ": " << key;
      }
      if (!setting.empty()) {
        EXPECT_NE(Section(manual, page.files, ".SH ").find(setting), std::string::npos)
            << page.path << ": " << setting;
      }
    }
    for (const WindowsPage& page : kWindowsPages) {
      if (key.empty()) continue;
      EXPECT_NE(ReadSourceFile(page.path).find(key), std::string::npos) << page.path << ": " << key;
    }
    if (!key.empty()) {
      EXPECT_NE(referenceOptions.find("`" + key), std::string::npos) << "reference: " << key;
      EXPECT_NE(referenceUsage.find("[" + key), std::string::npos) << "reference's usage: " << key;
    }
    if (!setting.empty()) {
      EXPECT_NE(referenceSettings.find("`" + setting), std::string::npos)
          << "reference: " << setting;
    }
  }
}

TEST(FullHelp, EveryDocumentListsTheSameExitStatuses) {
  const std::set<std::string> help = HelpStatuses();
  EXPECT_EQ(help.size(), 11u);
  for (const ManualPage& page : kManualPages) {
    std::set<std::string> manual;
    const std::vector<std::string> lines =
        Lines(Section(ReadSourceFile(page.path), page.exitStatus, ".SH "));
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i] == ".TP") manual.insert(lines[i + 1].substr(3));
    }
    EXPECT_EQ(manual, help) << page.path;
  }
  std::set<std::string> reference;
  for (const std::string& line :
       Lines(Section(ReadSourceFile("doc/reference.md"), "## Exit statuses", "## "))) {
    if (line.starts_with("| ") && std::isdigit(static_cast<unsigned char>(line[2])))
      reference.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  EXPECT_EQ(reference, help);
  for (const WindowsPage& page : kWindowsPages) {
    std::set<std::string> statuses;
    const std::string text = ReadSourceFile(page.path);
    const std::size_t list = text.find(page.exitStatusHeading);
    ASSERT_NE(list, std::string::npos) << page.path;
    const std::vector<std::string> lines = Lines(text.substr(list + 1));
    for (std::size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
      const std::string& line = lines[i];
      if (line.size() > 3 && std::isdigit(static_cast<unsigned char>(line[2])))
        statuses.insert(line.substr(2, line.find(' ', 2) - 2));
    }
    EXPECT_EQ(statuses, help) << page.path;
  }
}

// LEAME.TXT and README.TXT are read in Notepad and in a console of 80 columns: no line is
// wider (the placeholders are longer than what replaces them).
TEST(FullHelp, TheWindowsPagesFitEightyColumns) {
  for (const WindowsPage& page : kWindowsPages) {
    for (const std::string& line : Lines(ReadSourceFile(page.path))) {
      std::size_t columns = 0;
      for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      if (line.starts_with("\xEF\xBB\xBF")) --columns;  // the byte-order mark takes none
      EXPECT_LE(columns, 80u) << page.path << ": " << line;
    }
  }
}

}  // namespace
}  // namespace quorbix

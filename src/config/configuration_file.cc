#include "config/configuration_file.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "base/utf8_text.h"
#include "config/line_field.h"
#include "config/sector_table.h"
#include "state/error_blocks.h"
#include "state/option_table.h"

namespace quorbix {

namespace {

// A file of up to this many bytes of lines is read from the disk once: the survey keeps its
// lines for the reading that follows. A larger one is opened again.
constexpr std::size_t kKeptFileSize = 1024 * 1024;

// The lines the survey read, handed out again as a file's lines.
class KeptLines final : public TextFileReader {
 public:
  // False, keeping nothing of `line`, when it would take the lines past kKeptFileSize.
  bool Keep(std::string_view line) {
    if (text_.size() + line.size() > kKeptFileSize) return false;
    text_ += line;
    ends_.push_back(text_.size());
    return true;
  }

  bool ReadLine(std::string& line, std::size_t maxLength) override {
    if (next_ == ends_.size()) {
      line.clear();
      return false;
    }
    const std::size_t start = next_ == 0 ? 0 : ends_[next_ - 1];
    line.assign(text_, start, std::min(ends_[next_] - start, maxLength));
    ++next_;
    return true;
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
  std::size_t next_ = 0;
};

// A file's lines without the UTF-8 byte-order mark that may begin the first: Notepad and
// PowerShell put one before UTF-8 text, and no CP850 file begins with those three characters.
class ByteOrderMarkSkipper final : public TextFileReader {
 public:
  explicit ByteOrderMarkSkipper(TextFileReader& file) : file_(file) {}
  bool ReadLine(std::string& line, std::size_t maxLength) override {
    if (!first_) return file_.ReadLine(line, maxLength);
    first_ = false;
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    const bool read =
        file_.ReadLine(line, maxLength == std::string::npos ? maxLength : maxLength + kMark.size());
    marked_ = line.starts_with(kMark);
    if (marked_) line.erase(0, kMark.size());
    if (line.size() > maxLength) line.resize(maxLength);
    return read;
  }
  // Whether the first line began with the mark; known once it is read.
  bool marked() const { return marked_; }

 private:
  TextFileReader& file_;
  bool first_ = true;
  bool marked_ = false;
};

// What the first reading of the file finds.
struct FileSurvey {
  bool sectors = false;
  bool comments = false;
  bool utf8 = false;
  // A byte-order mark of UTF-16 (either byte order) or a NUL byte: text in UTF-16, Notepad's
  // "Unicode", which no line of CP850 or UTF-8 holds.
  bool utf16 = false;
  // Every line of the file; null when the file is too large to keep.
  std::unique_ptr<KeptLines> lines = std::make_unique<KeptLines>();
};

// Both headers must begin some line in the first column; text after them does not matter.
// The lines are taken whole, to tell whether the file is UTF-8 (always so after a byte-order
// mark); the headers are ASCII, which UTF-8 and CP850 spell alike.
FileSurvey SurveyFile(TextFileReader& file) {
  ByteOrderMarkSkipper reader(file);
  FileSurvey survey;
  Utf8Detector detector;
  std::string line;
  bool first = true;
  while (reader.ReadLine(line, std::string::npos)) {
    survey.utf16 = survey.utf16 || line.find('\0') != std::string::npos ||
                   (first && (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF")));
    first = false;
    detector.Feed(line);
    survey.sectors = survey.sectors || BeginsWithHeader(line, kSectorsHeader);
    survey.comments = survey.comments || BeginsWithHeader(line, kCommentsHeader);
    if (survey.lines && !survey.lines->Keep(line)) survey.lines.reset();
  }
  survey.utf8 = reader.marked() || detector.IsUtf8();
  return survey;
}

// The diagnostic of error 2: which header no line begins with, or that the file is in UTF-16,
// with how to save it.
std::string MissingSectionsText(const FileSurvey& survey, const std::string& hostPath) {
  if (survey.utf16) {
    return FormatText(Text850("{1} está guardado en UTF-16 (\"Unicode\" en el Bloc de notas), "
                              "que no se lee: guárdalo como UTF-8 (en el Bloc de notas, Guardar "
                              "como y, en Codificación, UTF-8)"),
                      {hostPath});
  }
  if (!survey.sectors && !survey.comments) {
    return FormatText(Text850("faltan las secciones {1} y {2} en {3}"),
                      {kSectorsHeader, kCommentsHeader, hostPath});
  }
  return FormatText(Text850("falta la sección {1} en {2}"),
                    {survey.sectors ? kCommentsHeader : kSectorsHeader, hostPath});
}

// A file saved as UTF-8, read as the CP850 it stands for: each line converted before it is cut
// to the length asked for.
class Utf8LineReader final : public TextFileReader {
 public:
  explicit Utf8LineReader(TextFileReader& file) : file_(file) {}
  bool ReadLine(std::string& line, std::size_t maxLength) override {
    if (!file_.ReadLine(raw_, std::string::npos)) {
      line.clear();
      return false;
    }
    line = Utf8ToCp850(raw_);
    if (line.size() > maxLength) line.resize(maxLength);
    return true;
  }

 private:
  TextFileReader& file_;
  std::string raw_;
};

// The value of `key` when the blank-free field begins with it: the rest of the 80-character
// field, trailing blanks included.
std::optional<std::string> ValueAfterKey(const std::string& field, std::string_view key) {
  if (!BeginsWithHeader(field, key)) return std::nullopt;
  return field.substr(key.size());
}

// One line of the settings part, already without blanks and padded to 80 again, applied by
// the option table. No key is a prefix of another, so at most one matches.
void ApplySettingLine(RunSettings& settings, const std::string& field) {
  for (const OptionRow& row : OptionTable()) {
    if (row.settingsKey.empty() || !BeginsWithHeader(field, row.settingsKey)) continue;
    if (row.kind != OptionKind::kRaceName) {
      row.apply(settings, std::string_view(field).substr(row.settingsKey.size()));
      continue;
    }
    for (int race = 1; race <= kRaceCount; ++race) {
      if (auto value = ValueAfterKey(field, std::string(row.settingsKey) + NumberText(race) + "="))
        ApplyRaceName(settings, race, *value);
    }
  }
}

// Reads settings lines up to the one that reads as the sectors header once its blanks are
// gone. The section check guarantees such a line, so the end of the file cannot come first
// unless the file changed in between. Returns the number of the header's line.
long long ReadSettingsPart(RunSettings& settings, TextFileReader& reader) {
  std::string field;
  long long line = 0;
  while (ReadLineField(reader, field)) {
    ++line;
    const std::string blankFree = FixedField(RemoveSpaces(field));
    ApplySettingLine(settings, blankFree);
    if (BeginsWithHeader(blankFree, kSectorsHeader)) return line;
  }
  throw PlatformError(
      std::string(Text850("QUORBIX.INI cambió mientras se leía: ya no tiene [SECTORES]")));
}

// A file that is no longer an ordinary file when opened is missing, as if the check had
// found it so.
std::unique_ptr<TextFileReader> OpenConfiguration(FileSystem& files, const std::string& path) {
  try {
    return files.OpenTextFile(path);
  } catch (const NoOrdinaryFile&) {
    ReportError(ErrorCode::kMissingConfiguration);
  }
}

}  // namespace

Configuration ReadConfiguration(RunContext& context, Progress& progress,
                                const RunSettings& defaults) {
  const std::string path = defaults.gameDirectory + std::string(kConfigurationFileName);
  context.inputFiles.push_back(path);
  FileSurvey survey = SurveyFile(*OpenConfiguration(context.fileSystem, path));
  if (!survey.sectors || !survey.comments) {
    context.diagnostics.Report(MissingSectionsText(survey, context.fileSystem.HostPathText(path)));
    ReportError(ErrorCode::kMissingSection);
  }
  // The kept lines are without the mark already; a file opened again is read past it once more.
  const bool kept = survey.lines != nullptr;
  const std::unique_ptr<TextFileReader> opened =
      kept ? std::move(survey.lines) : OpenConfiguration(context.fileSystem, path);
  ByteOrderMarkSkipper reopened(*opened);
  TextFileReader& file = kept ? *opened : reopened;
  Utf8LineReader utf8File(file);
  TextFileReader& reader = survey.utf8 ? static_cast<TextFileReader&>(utf8File) : file;
  Configuration configuration{defaults, {}, {}};
  const long long sectorsHeaderLine = ReadSettingsPart(configuration.settings, reader);
  progress.SectorsStarted(configuration.settings);
  SectorSections sections = ReadSectorsAndComments(context, reader, sectorsHeaderLine);
  configuration.sectors = sections.sectors;
  configuration.comments = std::move(sections.comments);
  return configuration;
}

}  // namespace quorbix

#include "config/configuration_file.h"

#include <optional>
#include <string>
#include <string_view>

#include "base/text_helpers.h"
#include "config/line_field.h"
#include "config/sector_table.h"
#include "state/error_blocks.h"

namespace quorbix {

namespace {

constexpr std::string_view kConfigurationFileName = "QUORBIX.INI";

// Both headers must begin some line in the first column; text after them does not matter.
bool HasBothSections(TextFileReader& reader) {
  bool sectors = false;
  bool comments = false;
  std::string field;
  while (ReadLineField(reader, field)) {
    sectors = sectors || BeginsWithHeader(field, kSectorsHeader);
    comments = comments || BeginsWithHeader(field, kCommentsHeader);
  }
  return sectors && comments;
}

// The value of `key` when the blank-free field begins with it: the rest of the 80-character
// field, trailing blanks included.
std::optional<std::string> ValueAfterKey(const std::string& field, std::string_view key) {
  if (!BeginsWithHeader(field, key)) return std::nullopt;
  return field.substr(key.size());
}

// One line of the settings part, already without blanks and padded to 80 again. Every key is
// tested; no key is a prefix of another, so at most one matches.
void ApplySettingLine(RunState& state, const std::string& field) {
  RunSettings& settings = state.settings;
  if (auto value = ValueAfterKey(field, "NOMPARTIDA="))
    settings.gameName = UnderscoresToSpaces(*value);
  if (auto value = ValueAfterKey(field, "RESULT=")) settings.reportPath = *value;
  if (auto value = ValueAfterKey(field, "MAPA=")) settings.mapPath = *value;
  if (auto value = ValueAfterKey(field, "NUMPLAN=")) {
    settings.planetsToComplete = RoundToInt16(NumericValue(TrimSpaces(*value)));
  }
  // The key holds its value: nothing in the file switches the HTML report off again.
  if (ValueAfterKey(field, "HTML=SI")) settings.reportFormat = ReportFormat::kHtml;
  if (ValueAfterKey(field, "SVG=SI")) settings.drawStarMap = true;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (auto value = ValueAfterKey(field, "RAZA" + NumberText(race) + "="))
      state.raceNames[race] = *value;
  }
}

// Reads settings lines up to the one that reads as the sectors header once its blanks are
// gone. The section check guarantees such a line, so the end of the file cannot come first
// unless the file changed in between.
void ReadSettingsPart(RunState& state, TextFileReader& reader) {
  std::string field;
  while (ReadLineField(reader, field)) {
    const std::string blankFree = FixedField(RemoveSpaces(field));
    ApplySettingLine(state, blankFree);
    if (BeginsWithHeader(blankFree, kSectorsHeader)) return;
  }
  throw PlatformError("QUORBIX.INI ended before its sectors header");
}

}  // namespace

void ReadConfiguration(RunState& state) {
  const std::string path = state.settings.gameDirectory + std::string(kConfigurationFileName);
  {
    const auto reader = state.fileSystem.OpenTextFile(path);
    if (!HasBothSections(*reader)) ReportError(state, ErrorCode::kMissingSection);
  }
  const auto reader = state.fileSystem.OpenTextFile(path);
  ReadSettingsPart(state, *reader);
  ReadSectorsAndComments(state, *reader);
}

}  // namespace quorbix

#include "state/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/limits.h"
#include "base/text_helpers.h"

namespace quorbix {
namespace {

// Every key a line of the settings part can begin with, the race names' spelt out.
std::vector<std::string> SettingsKeys() {
  std::vector<std::string> keys;
  for (const OptionRow& row : OptionTable()) {
    if (row.settingsKey.empty()) continue;
    if (row.kind != OptionKind::kRaceName) {
      keys.emplace_back(row.settingsKey);
      continue;
    }
    for (int race = 1; race <= kRaceCount; ++race)
      keys.push_back(std::string(row.settingsKey) + NumberText(race) + "=");
  }
  return keys;
}

// A line of the settings part matches at most one key: none begins another ("RAZA1=" does not
// begin "RAZA10=").
TEST(OptionTable, NoSettingsKeyIsAPrefixOfAnother) {
  const std::vector<std::string> keys = SettingsKeys();
  ASSERT_GT(keys.size(), static_cast<std::size_t>(kRaceCount));
  for (const std::string& key : keys) {
    for (const std::string& other : keys) {
      if (&key == &other) continue;
      EXPECT_FALSE(other.starts_with(key)) << key << " begins " << other;
    }
  }
}

// A path row names the setting its value sets, and no other row names one; the host's list of
// path keys is those rows'.
TEST(OptionTable, PathRowsNameTheirSettings) {
  std::vector<std::string_view> pathKeys;
  for (const OptionRow& row : OptionTable()) {
    EXPECT_EQ(row.path != nullptr, row.kind == OptionKind::kPath) << row.commandKey;
    if (row.path == nullptr) continue;
    pathKeys.push_back(row.commandKey);
    RunSettings settings;
    row.apply(settings, "A\\B.TXT");
    EXPECT_EQ(settings.*row.path, "A\\B.TXT") << row.commandKey;
  }
  EXPECT_EQ(CommandPathKeys(), pathKeys);
  EXPECT_EQ(pathKeys, (std::vector<std::string_view>{"R", "M", "HIST"}));
}

}  // namespace
}  // namespace quorbix

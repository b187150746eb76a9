/*
 * Finds the run's texts by their Spanish wording, through one process-wide pointer to the
 * language. UseLanguage sets the pointer and each later lookup reads it again, so text already
 * fetched keeps its old language. A lookup that finds no entry falls back to the Spanish text.
 * FormatText stands apart and only fills values into a pattern.
 */
#include "base/message_catalogue.h"

#include <algorithm>

#include "base/utf8_text.h"

namespace quorbix {

namespace {

// Null until UseLanguage is called, which counts as Spanish. Only the address is kept, so the row
// must outlive its use.
const LanguageRow* languageInUse = nullptr;

// The entry of `spanish` in the catalogue in use, or nullptr in Spanish and for a text it lacks.
const CatalogueEntry* Translation(std::string_view spanish) {
  // A non-null result therefore implies `languageInUse` is set, which lets callers dereference it
  // unchecked.
  if (languageInUse == nullptr || languageInUse->entries.empty()) return nullptr;
  const LanguageRow& language = *languageInUse;
  // Binary search: the entries must be sorted by this same comparison. It yields the first key not
  // below `spanish`, hence the equality test afterwards.
  const auto found = std::lower_bound(language.entries.begin(), language.entries.end(), spanish,
                                      [&](const CatalogueEntry& entry, std::string_view key) {
                                        return language.View(entry.key) < key;
                                      });
  return found != language.entries.end() && language.View(found->key) == spanish ? &*found
                                                                                 : nullptr;
}

}  // namespace

const LanguageRow* FindLanguage(std::string_view code) {
  for (const LanguageRow& row : LanguageTable()) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

const LanguageRow& SourceLanguage() { return LanguageTable().front(); }

void UseLanguage(const LanguageRow& language) { languageInUse = &language; }

const LanguageRow& LanguageInUse() {
  return languageInUse != nullptr ? *languageInUse : SourceLanguage();
}

std::string_view Text(std::string_view spanish) {
  const CatalogueEntry* entry = Translation(spanish);
  return entry != nullptr ? languageInUse->View(entry->utf8) : spanish;
}

std::string_view TranslatedCp850(std::string_view spanish, std::string_view spanishCp850) {
  const CatalogueEntry* entry = Translation(spanish);
  return entry != nullptr ? languageInUse->View(entry->cp850) : spanishCp850;
}

std::string TextCp850(std::string_view spanish) {
  const CatalogueEntry* entry = Translation(spanish);
  return entry != nullptr ? std::string(languageInUse->View(entry->cp850)) : Utf8ToCp850(spanish);
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool placeholder = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
                             pattern[i + 1] >= '1' && pattern[i + 1] <= '9';
    // Digit '2' gives position 1, so "{2} of {1}" with values 3 and 5 becomes "5 of 3".
    const auto position = placeholder ? static_cast<std::size_t>(pattern[i + 1] - '1') : 0;
    if (placeholder && position < values.size()) {
      out += values.begin()[position];
      // With the loop's own step this passes all three characters. Inserted values are not scanned
      // again, so a "{1}" inside one stays.
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace quorbix

// The 80-character line field every line of QUORBIX.INI is read into.
#pragma once

#include <string>

#include "base/text_helpers.h"
#include "platform/file_system.h"

namespace quorbix {

// Reads the next line as an 80-character field: a longer line is cut after its 80th character,
// a shorter one padded with blanks. Returns false at the end of the file.
inline bool ReadLineField(TextFileReader& reader, std::string& field) {
  if (!reader.ReadLine(field, kFieldWidth)) return false;
  field.resize(kFieldWidth, ' ');
  return true;
}

// True when the text begins with `header` (upper case), compared with its a to z upper-cased.
inline bool BeginsWithHeader(std::string_view text, std::string_view header) {
  if (text.size() < header.size()) return false;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (Upper(text[i]) != header[i]) return false;
  }
  return true;
}

inline constexpr std::string_view kSectorsHeader = "[SECTORES]";
inline constexpr std::string_view kCommentsHeader = "[COMENTARIOS]";

}  // namespace quorbix

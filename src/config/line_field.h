// The 80-character line field every line of QUORBIX.INI is read into.
#pragma once

#include <string>

#include "base/text_helpers.h"
#include "platform/file_system.h"

namespace quorbix {

// Reads the next line as an 80-character field: a longer line is cut after its 80th character,
// a shorter one padded with blanks. Returns false at the end of the file.
inline bool ReadLineField(TextFileReader& reader, std::string& field) {
  std::string line;
  if (!reader.ReadLine(line, kFieldWidth)) return false;
  field = FixedField(line);
  return true;
}

// True when the field begins with `header`, compared with its a to z upper-cased.
inline bool BeginsWithHeader(const std::string& field, std::string_view header) {
  return UpperCase(std::string_view(field).substr(0, header.size())) == header;
}

inline constexpr std::string_view kSectorsHeader = "[SECTORES]";
inline constexpr std::string_view kCommentsHeader = "[COMENTARIOS]";

}  // namespace quorbix

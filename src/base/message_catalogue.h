// The program's texts in the language of the run.
//
// Spanish is the program's source language: each text is written in Spanish where it is used,
// marked with one of the three markers below, and that Spanish text is its key in the catalogue
// of every other language (po/xx.po, turned into tables at build time by tools/messages.py). In
// Spanish, the default, a marked text is the text as written, byte for byte.
//
// The language is one setting of the whole process, chosen once a run knows it (UseLanguage):
// every text of every phase follows it, so it is not handed through each phase's signature.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "base/cp850.h"

namespace quorbix {

// A piece of a language's text block: where it starts and how many bytes it has.
struct CataloguePiece {
  std::uint32_t at;
  std::uint32_t size;
};

// One translated text: its Spanish key (UTF-8), its translation in UTF-8 and in CP850, as pieces
// of its language's text block. (Offsets rather than views: the tables then need no relocation
// when the program starts.)
struct CatalogueEntry {
  CataloguePiece key;
  CataloguePiece utf8;
  CataloguePiece cp850;
};

// A language the program speaks: the value that names it (IDIOMA=EN), the block holding its
// texts, and its catalogue, sorted by key; Spanish, the first row, has none.
struct LanguageRow {
  std::string_view code;
  const char* text;
  std::span<const CatalogueEntry> entries;

  // The bytes of `piece` in this language's block.
  std::string_view View(CataloguePiece piece) const { return {text + piece.at, piece.size}; }
};

// Every language, Spanish first; made at build time from po/LINGUAS (one line per language).
std::span<const LanguageRow> LanguageTable();

// The language named `code` (upper case, as "EN"), or nullptr.
const LanguageRow* FindLanguage(std::string_view code);
// Spanish, the source language.
const LanguageRow& SourceLanguage();

// Makes `language` the language of every text from now on.
void UseLanguage(const LanguageRow& language);
const LanguageRow& LanguageInUse();

// The translation of the Spanish text `spanish` (UTF-8), in UTF-8; `spanish` itself in Spanish
// or for a text the catalogue lacks.
std::string_view Text(std::string_view spanish);

// As Text, in CP850; `spanishCp850` is `spanish` in CP850 (see Text850).
std::string_view TranslatedCp850(std::string_view spanish, std::string_view spanishCp850);

// As Text, in CP850, for a text kept in UTF-8 (a TextId).
std::string TextCp850(std::string_view spanish);

// Marks a Spanish literal as a text of the catalogue where it is kept for later (a table's
// field); Text(value) translates it where it is shown. The literal itself, unchanged.
template <std::size_t N>
constexpr const char (&TextId(const char (&spanish)[N]))[N] {
  return spanish;
}

// `pattern` with each placeholder {1} to {9} replaced by the value of that position; the
// placeholders let a translation put the values in another order.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace quorbix

// A marked Spanish literal, in CP850: in Spanish the bytes Cp850() makes at compile time, else the
// catalogue's translation. A std::string_view of static storage.
#define Text850(spanish)                                             \
  ::quorbix::TranslatedCp850(spanish, [] {                           \
    static constexpr auto kSpanishCp850 = ::quorbix::Cp850(spanish); \
    return kSpanishCp850.view();                                     \
  }())

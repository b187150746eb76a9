/*
 * Holds the run's options as a constant table and the small setters its rows point to. A reader of
 * options finds a row, by command-line key through FindCommandOption or by walking OptionTable,
 * and calls the row's `apply` with the value, which writes into the RunSettings it is given. Race
 * names are the exception: their row's setter does nothing, and ApplyRaceName is called with the
 * race's number instead.
 */
#include "state/option_table.h"

#include <array>

#include "base/message_catalogue.h"
#include "base/text_helpers.h"

namespace quorbix {

namespace {

// A command-line value comes without blanks, so underscores stand for them: "LA_GUERRA" becomes
// "LA GUERRA".
void SetGameName(RunSettings& s, std::string_view value) {
  s.gameName = UnderscoresToSpaces(value);
}
// Kept as given: a value from the file may still carry the trailing blanks of its field.
void SetReportPath(RunSettings& s, std::string_view value) { s.reportPath = value; }
void SetMapPath(RunSettings& s, std::string_view value) { s.mapPath = value; }
// Trimmed first because the file's value brings its trailing blanks along; the number is then
// rounded to fit the 16-bit setting.
void SetPlanetsToComplete(RunSettings& s, std::string_view value) {
  s.planetsToComplete = RoundToInt16(NumericValue(TrimSpaces(value)));
}
// A flag holds once given: nothing switches it off again.
void SetHtml(RunSettings& s, std::string_view) { s.reportFormat = ReportFormat::kHtml; }
// The value has no name because it is not read; the parameter is there to match the type of
// `apply`.
void SetResultFiles(RunSettings& s, std::string_view) { s.readResultFiles = true; }
void SetPicture(RunSettings& s, std::string_view) { s.drawStarMap = true; }
void SetCensusCsv(RunSettings& s, std::string_view) { s.writeCensusCsv = true; }
void SetStandingsPage(RunSettings& s, std::string_view) { s.writeStandingsPage = true; }
void SetStrict(RunSettings& s, std::string_view) { s.strict = true; }
void SetLanguage(RunSettings& s, std::string_view value) { s.language = value; }
// An empty value cancels a history the file named.
void SetHistoryPath(RunSettings& s, std::string_view value) { s.historyPath = value; }
// Fills `apply` in the race names' row, so that the pointer is never null. That signature has no
// room for the race's number.
void NoEffect(RunSettings&, std::string_view) {}

// The order here is the order of the help and of CommandPathKeys. A kPath row must also name its
// setting as the last member; the other rows leave it out and get null.
constexpr std::array kRows = {
    OptionRow{"NP", "NOMPARTIDA=", OptionKind::kValue, SetGameName,
              TextId("el nombre de la partida; '_' por cada espacio"), TextId("nombre")},
    OptionRow{"R", "RESULT=", OptionKind::kPath, SetReportPath,
              TextId("el archivo del informe (por defecto RESULT.TXT o RESULT.HTM en DirUnpack)"),
              TextId("archivo"), &RunSettings::reportPath},
    OptionRow{"M", "MAPA=", OptionKind::kPath, SetMapPath,
              TextId("el mapa de estrellas (por defecto XYPLAN.DAT en DirUnpack)"), TextId("mapa"),
              &RunSettings::mapPath},
    OptionRow{"P", "NUMPLAN=", OptionKind::kNumber, SetPlanetsToComplete,
              TextId("los planetas que completan un sector (por defecto 1000)"), TextId("número")},
    OptionRow{"HTML", "HTML=SI", OptionKind::kFlag, SetHtml,
              TextId("el informe como página HTML (RESULT.HTM) en vez de texto"), ""},
    OptionRow{"RST", "RST=SI", OptionKind::kFlag, SetResultFiles,
              TextId("lee los archivos de resultados PLAYERn.RST en vez de PDATAn.DAT y GENn.DAT"),
              ""},
    OptionRow{"SVG", "SVG=SI", OptionKind::kFlag, SetPicture,
              TextId("dibuja además el mapa con los sectores (RESULT.SVG)"), ""},
    OptionRow{"CSV", "CSV=SI", OptionKind::kFlag, SetCensusCsv,
              TextId("escribe además el recuento como CSV (RESULT.CSV)"), ""},
    OptionRow{"HIST", "HISTORIAL=", OptionKind::kPath, SetHistoryPath,
              TextId("añade el recuento de este turno al historial; /HIST= sin valor lo anula"),
              TextId("archivo"), &RunSettings::historyPath},
    OptionRow{"WEB", "WEB=SI", OptionKind::kFlag, SetStandingsPage,
              TextId("escribe además la página web de la clasificación (RESULT.HTML)"), ""},
    OptionRow{"ESTRICTO", "ESTRICTO=SI", OptionKind::kFlag, SetStrict,
              TextId("termina con el error 9, sin escribir nada, ante cualquier aviso"), ""},
    OptionRow{"IDIOMA", "IDIOMA=", OptionKind::kValue, SetLanguage,
              TextId("el idioma de los textos: ES (por defecto) o EN"), TextId("idioma")},
    OptionRow{"", "RAZA", OptionKind::kRaceName, NoEffect,
              TextId("RAZAn=nombre: el nombre corto de la raza n (1 a 11) en el informe"),
              TextId("nombre")},
};

}  // namespace

std::span<const OptionRow> OptionTable() { return kRows; }

// The comparison is exact, so the caller brings the key to upper case and drops the "/"
// beforehand.
const OptionRow* FindCommandOption(std::string_view key) {
  for (const OptionRow& row : kRows) {
    // The race names' row has an empty command key; without the first test, an empty `key` would
    // match it.
    if (!row.commandKey.empty() && row.commandKey == key) return &row;
  }
  return nullptr;
}

// The views point at the table's string literals, so they stay valid after the vector is gone.
std::vector<std::string_view> CommandPathKeys() {
  std::vector<std::string_view> keys;
  for (const OptionRow& row : kRows) {
    if (row.kind == OptionKind::kPath && !row.commandKey.empty()) keys.push_back(row.commandKey);
  }
  return keys;
}

// `race` is the index as it stands, with no shift to zero: race 3 sets raceNames[3]. The caller
// must have checked that it is from 1 to 11.
void ApplyRaceName(RunSettings& settings, int race, std::string_view value) {
  settings.raceNames[race] = std::string(value);
}

}  // namespace quorbix

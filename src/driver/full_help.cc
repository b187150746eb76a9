/*
 * Builds the full help as a list of CP850 lines from the option table, the exit statuses and fixed
 * texts. Texts are handled as UTF-8, put through Text for the language in use and converted to
 * CP850 as the last step, when a line is added to the result. The two form functions return UTF-8
 * for that reason, and their callers convert it. FullHelpLines looks the texts up anew on each
 * call, so the language has to be chosen before it is called.
 */
#include "driver/full_help.h"

#include <algorithm>

#include "base/error_codes.h"
#include "base/message_catalogue.h"
#include "base/product.h"
#include "base/utf8_text.h"

namespace quorbix {

namespace {

// The column an option's settings line starts in, and the indent of its meaning below it.
constexpr std::size_t kSettingColumn = 20;
constexpr std::size_t kMeaningIndent = 4;
// Windows has no manual pages: its package has LEAME.TXT beside the program instead.
#ifdef _WIN32
constexpr std::string_view kMoreHelp =
    TextId("Más en LEAME.TXT, junto a quorbix.exe, y en el README.");
#else
constexpr std::string_view kMoreHelp = TextId("Más en el manual (man quorbix) y en el README.");
#endif

// The help lists the statuses in this order. Status 0 is no error code and is added by
// FullHelpLines, so these ten make the eleven statuses that the test expects in every document. A
// new code needs an entry here as well as a meaning below.
constexpr ErrorCode kExitStatuses[] = {
    ErrorCode::kMissingConfiguration,    ErrorCode::kMissingSection,
    ErrorCode::kMissingReportDirectory,  ErrorCode::kMissingMap,
    ErrorCode::kIncompleteRectangleLine, ErrorCode::kReportReplacesGameFile,
    ErrorCode::kDamagedResultFile,       ErrorCode::kDamagedHistory,
    ErrorCode::kWarningInStrictMode,     ErrorCode::kUnexpected};

// The meaning comes back in UTF-8. The switch has no default, so a compiler that warns about
// unhandled enumerators can point out a code without a meaning.
std::string_view ExitStatusMeaning(ErrorCode code) {
  switch (code) {
    case ErrorCode::kMissingConfiguration:
      return Text("no hay QUORBIX.INI en el directorio de la partida");
    case ErrorCode::kMissingSection:
      return Text("a QUORBIX.INI le falta la sección [SECTORES] o [COMENTARIOS]");
    case ErrorCode::kMissingReportDirectory:
      return Text("no existe el directorio del informe");
    case ErrorCode::kMissingMap:
      return Text("no se encuentra el mapa con su nombre exacto");
    case ErrorCode::kIncompleteRectangleLine:
      return Text("una línea de [SECTORES] tiene menos de cinco números");
    case ErrorCode::kReportReplacesGameFile:
      return Text("el informe u otra salida sería un archivo de la partida");
    case ErrorCode::kDamagedResultFile:
      return Text("un PLAYERn.RST está dañado o es de otro jugador");
    case ErrorCode::kDamagedHistory:
      return Text("el historial no es de este programa o está dañado; no se toca");
    case ErrorCode::kWarningInStrictMode:
      return Text("con /ESTRICTO, un aviso; no se escribe nada");
    case ErrorCode::kUnexpected:
      return Text("otro error: un archivo que no se puede leer o escribir, un valor excesivo");
  }
  return "";
}

// `text` (UTF-8) in CP850, padded with blanks to `column` characters, or followed by one blank
// when longer.
std::string PaddedTo(std::string_view text, std::size_t column) {
  // Converted before padding because resize counts bytes: "ó" is two bytes in UTF-8 but one in
  // CP850, where bytes and console columns agree.
  std::string cp850 = Utf8ToCp850(text);
  // The target is always larger than the text, so nothing is cut off. With column 20, "/NP=nombre"
  // after its two blanks is 12 characters and gets 8 more; a text of 20 becomes 21, which keeps it
  // apart from what follows.
  cp850.resize(std::max(column, cp850.size() + 1), ' ');
  return cp850;
}

}  // namespace

// `commandKey` holds neither the slash nor the equals sign; both are added here. The name of the
// value goes through Text, so it follows the language while the key stays the same.
std::string CommandLineForm(const OptionRow& option) {
  if (option.commandKey.empty()) return "";
  switch (option.kind) {
    case OptionKind::kFlag:
      return "/" + std::string(option.commandKey);
    case OptionKind::kValue:
    case OptionKind::kPath:
    case OptionKind::kNumber:
    case OptionKind::kRaceName:
      return "/" + std::string(option.commandKey) + "=" + std::string(Text(option.valueName));
  }
  return "";
}

// Unlike `commandKey`, `settingsKey` carries its own equals sign: a flag's key is the complete
// line, such as "HTML=SI", and "NOMPARTIDA=" only needs the value's name after it.
std::string SettingsForm(const OptionRow& option) {
  switch (option.kind) {
    case OptionKind::kFlag:
      return std::string(option.settingsKey);
    case OptionKind::kValue:
    case OptionKind::kPath:
    case OptionKind::kNumber:
      return option.settingsKey.empty()
                 ? ""
                 : std::string(option.settingsKey) + std::string(Text(option.valueName));
    // The key is the bare "RAZA" here, and the "n" stands for the number of the race. This case
    // does not test for an empty key, so a row of this kind has to have one.
    case OptionKind::kRaceName:
      return std::string(option.settingsKey) + "n=" + std::string(Text(option.valueName));
  }
  return "";
}

// Nothing here wraps or shortens a line, so the width of 79 depends on the texts and their
// translations: a meaning has 75 characters after its indent, and an exit status text 73 after its
// column of 6.
std::vector<std::string> FullHelpLines(std::span<const OptionRow> options) {
  std::vector<std::string> utf8 = {
      std::string(kProductLabel) + " - " + std::string(Text(kCreditsText)),
      "",
      TextId("Uso:"),
      TextId("  quorbix DirUnpack [opciones]    el informe de la partida de DirUnpack"),
      TextId("  quorbix --init DirUnpack        un QUORBIX.INI para empezar, en DirUnpack"),
      TextId("  quorbix --help, -h              esta ayuda"),
      TextId("  quorbix /?, /H o sin nada       la pantalla de ayuda breve"),
      TextId("  quorbix --version               la versión"),
      "",
      TextId("DirUnpack es el directorio de los turnos desempaquetados de todos los"),
      TextId("jugadores y del archivo de configuración QUORBIX.INI, que una partida nueva"),
      TextId("obtiene con --init. Cada opción va tras el directorio, separada por un"),
      TextId("espacio; sólo = separa la opción de su valor. Una opción manda sobre su"),
      TextId("ajuste de QUORBIX.INI, que se escribe antes de [SECTORES]."),
      "",
      TextId("Opciones, y su ajuste en QUORBIX.INI:"),
  };
  std::vector<std::string> lines;
  // Each line is looked up as a whole, so a translation must bring its own indents and aligned
  // columns.
  for (const std::string& line : utf8) lines.push_back(Utf8ToCp850(Text(line)));
  for (const OptionRow& option : options) {
    // For an option of the settings alone the command form is empty and the line starts with 20
    // blanks, which still puts the settings key in its column.
    lines.push_back(PaddedTo("  " + CommandLineForm(option), kSettingColumn) +
                    Utf8ToCp850(SettingsForm(option)));
    lines.push_back(std::string(kMeaningIndent, ' ') + Utf8ToCp850(Text(option.meaning)));
  }
  // The blank line before the heading separates it from the options. The test reads the statuses
  // from this heading to the next blank line, so none may come between them.
  lines.insert(lines.end(), {"", Utf8ToCp850(Text("Estados de salida:")),
                             PaddedTo("  0", 6) + Utf8ToCp850(Text("todo bien, o la ayuda"))});
  for (const ErrorCode code : kExitStatuses) {
    lines.push_back(PaddedTo("  " + std::to_string(ExitStatus(code)), 6) +
                    Utf8ToCp850(ExitStatusMeaning(code)));
  }
  // The list type is spelled out because the plain "" and the string_view kMoreHelp would not let
  // the compiler deduce one element type.
  for (const std::string_view line : std::initializer_list<std::string_view>{
           "",
           TextId("Ejemplos:"),
           TextId("  quorbix --init partidas/orion"),
           TextId("  quorbix partidas/orion /HTML /CSV /HIST=HISTORIA.CSV"),
           "",
           kMoreHelp,
       }) {
    lines.push_back(Utf8ToCp850(Text(line)));
  }
  return lines;
}

}  // namespace quorbix

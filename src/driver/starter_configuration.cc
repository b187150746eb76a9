#include "driver/starter_configuration.h"

#include <string>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "base/utf8_text.h"
#include "config/configuration_file.h"
#include "driver/full_help.h"
#include "driver/race_name_defaults.h"
#include "state/option_table.h"

namespace quorbix {

namespace {

// The settings the template gives a value; the others it lists as comments.
constexpr std::string_view kNameKey = "NOMPARTIDA=";
// Both keys also serve to leave these settings out of the commented list, so they must match the
// option table's spelling, "=" included.
constexpr std::string_view kPlanetsKey = "NUMPLAN=";
// The standard map: planets lie from 1000 to 3000 on both axes.
constexpr int kMapLow = 1000;
constexpr int kMapHigh = 3000;
// The grid's size is also written out in the template's comments and in the console message ("Doce
// sectores", "4 x 3", "12 sectores"); change those together with these two numbers.
constexpr int kGridColumns = 4;
constexpr int kGridRows = 3;
// Goes into both NUMPLAN= and the sentence under [COMENTARIOS], which keeps the two in step.
constexpr int kPlanetsToComplete = 10;
// Where a race's full name begins in its comment line, after "; RAZA10=Reb".
constexpr std::size_t kRaceDescriptionColumn = 14;
// A game without a folder name of its own (a root) is named this.
constexpr std::string_view kFallbackName = "Mi_partida";

constexpr const char* kRaceDescriptions[kRaceCount + 1] = {"",
                                                           TextId("la Federación Solar"),
                                                           TextId("la Alianza de los Lagartos"),
                                                           TextId("el Imperio de los Pájaros"),
                                                           TextId("el Imperio Fascista"),
                                                           TextId("las Bandas de Piratas"),
                                                           TextId("los Cíborgs"),
                                                           TextId("la Confederación Cristalina"),
                                                           TextId("el Imperio del Mal"),
                                                           TextId("el Imperio Robótico"),
                                                           TextId("la Confederación Rebelde"),
                                                           TextId("las Colonias Perdidas")};

// The lower bound of cell `k` of `cells` over the map; cell k runs up to the next one's bound
// less one, the last to the map's edge, so that every whole position lies in exactly one.
int CellStart(int k, int cells) { return kMapLow + k * (kMapHigh - kMapLow) / cells; }
// The three rows run 1000-1665, 1666-2332 and 2333-3000: the division drops the fraction, and
// taking each end from the next start leaves no gap or overlap. The four columns start at 1000,
// 1500, 2000 and 2500.
int CellEnd(int k, int cells) { return k + 1 == cells ? kMapHigh : CellStart(k + 1, cells) - 1; }

// The folder's name as a NOMPARTIDA= value: blanks as "_", cut to what the line holds.
std::string GameNameValue(std::string_view folderName) {
  std::string name(folderName);
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  // The key shares the line with the value, so its 11 characters come off the width.
  const std::size_t room = kFieldWidth - kNameKey.size();
  // Cuts bytes, which is right only while the name is CP850 with one byte to a letter; in UTF-8
  // the cut could split one.
  if (name.size() > room) name.resize(room);
  // A result passed in again comes back unchanged, which matters because the writer converts the
  // folder's name and the line builder then converts it once more.
  return name.empty() ? std::string(kFallbackName) : name;
}

}  // namespace

std::vector<std::string> StarterConfigurationLines(std::string_view gameName) {
  const std::string name = Cp850ToUtf8(GameNameValue(gameName), false);
  const std::string planets = NumberText(kPlanetsToComplete);
  std::vector<std::string> lines = {
      std::string(
          Text("; QUORBIX.INI escrito por quorbix --init: edítelo y guárdelo en UTF-8 o CP850.")),
      std::string(Text("; Una línea que empieza por ; es un comentario.")),
      ";",
      std::string(Text("; El nombre de la partida, con _ en lugar de cada espacio:")),
      std::string(kNameKey) + name,
      std::string(Text("; Los planetas de una misma raza que completan un sector:")),
      std::string(kPlanetsKey) + planets,
      ";",
      std::string(
          Text("; Los nombres cortos de las razas en el informe; para cambiar uno, quite el ;")),
      std::string(Text("; y escriba otro nombre (corto, con _ en lugar de espacios):")),
  };
  for (int race = 1; race <= kRaceCount; ++race) {
    std::string line = "; RAZA" + NumberText(race) + "=" + kDefaultRaceNames[race];
    line.resize(kRaceDescriptionColumn, ' ');
    lines.push_back(line + std::string(Text(kRaceDescriptions[race])));
  }
  lines.insert(lines.end(), {
                                ";",
                                std::string(Text("; Más ajustes; para usar uno, quite el ; y "
                                                 "escriba su valor:")),
                            });
  for (const OptionRow& option : OptionTable()) {
    if (option.kind == OptionKind::kRaceName || option.settingsKey == kNameKey ||
        option.settingsKey == kPlanetsKey || option.settingsKey.empty()) {
      continue;
    }
    lines.push_back("; " + SettingsForm(option));
    lines.push_back(";     " + std::string(Text(option.meaning)));
  }
  lines.insert(
      lines.end(),
      {
          "[SECTORES]",
          std::string(Text("; Un rectángulo por línea: sector x1 y1 x2 y2, con (x1, y1) "
                           "la esquina")),
          std::string(Text("; noroeste y (x2, y2) la sudeste. Un sector puede tener varios.")),
          std::string(Text("; Doce sectores en una cuadrícula de 4 x 3 sobre el mapa estándar,")),
          std::string(Text("; de norte a sur y de oeste a este:")),
      });
  int sector = 0;
  for (int row = kGridRows - 1; row >= 0; --row) {
    for (int column = 0; column < kGridColumns; ++column) {
      lines.push_back(NumberText(++sector) + " " + NumberText(CellStart(column, kGridColumns)) +
                      " " + NumberText(CellEnd(row, kGridRows)) + " " +
                      NumberText(CellEnd(column, kGridColumns)) + " " +
                      NumberText(CellStart(row, kGridRows)));
    }
  }
  lines.insert(
      lines.end(),
      {
          "[COMENTARIOS]",
          FormatText(Text("Un sector se completa con {1} planetas de la misma raza."), {planets}),
      });
  return lines;
}

void WriteStarterConfiguration(FileSystem& files, Console& console, std::string_view directory) {
  std::string folder(TrimSpaces(directory));
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  const std::string path = folder + std::string(kConfigurationFileName);
  const std::string hostPath = files.HostPathText(path);
  if (!files.DirectoryExists(folder)) {
    throw PlatformError(
        FormatText(Text850("no existe el directorio {1}"), {files.HostPathText(folder)}));
  }
  const std::string gameName = GameNameValue(files.FolderName(folder));
  // Anything of the name, a file, a folder, a device or a link (dangling or not), stays as it
  // is, also when it appears while the file is written: another --init run at once, say.
  try {
    const std::unique_ptr<ReportFileWriter> writer = files.CreateNewFile(path);
    for (const std::string& line : StarterConfigurationLines(gameName)) writer->WriteLine(line);
    writer->Commit();
  } catch (const NameTaken&) {
    throw PlatformError(FormatText(Text850("{1} ya existe y no se sobrescribe"), {hostPath}));
  }
  const std::string lines[] = {
      FormatText(Text850("Se ha escrito {1}: la partida {2}, 12 sectores sobre el mapa estándar."),
                 {hostPath, UnderscoresToSpaces(gameName)}),
      std::string(
          Text850("Edita en él el nombre (NOMPARTIDA=), los planetas que completan un sector")),
      std::string(
          Text850("(NUMPLAN=), los nombres de las razas (RAZA1= a RAZA11=), los rectángulos de")),
      std::string(Text850("[SECTORES] y el texto de [COMENTARIOS], que va al final del informe.")),
      FormatText(Text850("Luego, para el informe: quorbix {1}"),
                 {files.HostPathText(TrimSpaces(directory))}),
  };
  for (const std::string& line : lines) console.WriteLine(line);
}

}  // namespace quorbix

// The program in English: the example game's console and reports, the same bytes whichever of
// the three places (/IDIOMA=, IDIOMA= in QUORBIX.INI, QUORBIX_IDIOMA) asks for it, and no word
// of the program's Spanish texts left in any English output.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/run_executable.h"
#include "testing/golden_files.h"

namespace quorbix::e2e {
namespace {

const std::filesystem::path kSourceDir = QUORBIX_SOURCE_DIR;
const std::string kGolden = "tests/golden/example_game_en/";
using testing::ExpectGoldenFile;
using testing::ReadSourceFile;

// A copy of examples/game in a temporary directory, its configuration file `ini` of the copy.
struct ExampleGame {
  ExampleGame() {
    std::filesystem::copy(kSourceDir / "examples" / "game", dir.path() / "game");
    for (const char* report : {"RESULT.TXT", "RESULT.HTM"})
      std::filesystem::remove(dir.path() / "game" / report);
  }
  std::filesystem::path ini() const { return dir.path() / "game" / "QUORBIX.INI"; }
  TempDirectory dir;
};

// The three ways to ask for English, each a run of the example game with `options`.
struct EnglishRun {
  const char* way;
  RunResult result;
  std::map<std::string, std::string> files;  // the outputs asked for, by name
};

std::vector<EnglishRun> EnglishRuns(std::vector<std::string> options,
                                    std::vector<std::string> outputs) {
  std::vector<EnglishRun> runs;
  for (const char* way : {"/IDIOMA=EN", "IDIOMA=EN", "QUORBIX_IDIOMA=EN"}) {
    ExampleGame game;
    std::vector<std::string> arguments = {"game"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::map<std::string, std::string> environment;
    if (way == std::string("/IDIOMA=EN")) arguments.push_back("/idioma=en");
    if (way == std::string("IDIOMA=EN"))
      WriteFile(game.ini(), "idioma = en\r\n" + ReadFile(game.ini()));
    if (way == std::string("QUORBIX_IDIOMA=EN")) environment["QUORBIX_IDIOMA"] = "EN";
    RunResult result = RunQuorbix(arguments, game.dir.path(), environment);
    std::map<std::string, std::string> files;
    for (const std::string& name : outputs) files[name] = ReadFile(game.dir.path() / "game" / name);
    runs.push_back({way, result, files});
  }
  return runs;
}

TEST(EnglishEndToEnd, TextReportAndConsoleTheSameEachWay) {
  for (const EnglishRun& run : EnglishRuns({}, {"RESULT.TXT"})) {
    SCOPED_TRACE(run.way);
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.result.errors, "");
    ExpectGoldenFile(run.files.at("RESULT.TXT"), kGolden + "RESULT.TXT");
    ExpectGoldenFile(run.result.output, kGolden + "console_text.ansi");
  }
}

TEST(EnglishEndToEnd, HtmlReportAndConsoleTheSameEachWay) {
  for (const EnglishRun& run : EnglishRuns({"/HTML"}, {"RESULT.HTM"})) {
    SCOPED_TRACE(run.way);
    EXPECT_EQ(run.result.status, 0);
    ExpectGoldenFile(run.files.at("RESULT.HTM"), kGolden + "RESULT.HTM");
    ExpectGoldenFile(run.result.output, kGolden + "console_html.ansi");
  }
}

// The standings page (with the example's three turns of history), the picture and the CSV; the
// CSV is data, the very bytes of a Spanish run.
TEST(EnglishEndToEnd, PagePictureAndCsvTheSameEachWay) {
  const std::vector<std::string> options = {"/WEB", "/HIST=HISTORIA.CSV", "/SVG", "/CSV"};
  for (const EnglishRun& run : EnglishRuns(options, {"RESULT.HTML", "RESULT.SVG", "RESULT.CSV"})) {
    SCOPED_TRACE(run.way);
    ASSERT_EQ(run.result.status, 0) << run.result.errors;
    ExpectGoldenFile(run.files.at("RESULT.HTML"), kGolden + "RESULT.HTML");
    ExpectGoldenFile(run.files.at("RESULT.SVG"), kGolden + "RESULT.SVG");
    ExpectGoldenFile(run.files.at("RESULT.CSV"), kGolden + "RESULT.CSV");
  }
  EXPECT_NE(ReadSourceFile(kGolden + "RESULT.HTML").find("<html lang=\"en\">"), std::string::npos);
  ExampleGame spanish;
  std::vector<std::string> arguments = {"game"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  ASSERT_EQ(RunQuorbix(arguments, spanish.dir.path()).status, 0);
  EXPECT_EQ(ReadFile(spanish.dir.path() / "game" / "RESULT.CSV"),
            ReadSourceFile(kGolden + "RESULT.CSV"));
}

// The table keeps its form: every line of the English report is as long as the Spanish one.
TEST(EnglishEndToEnd, TheReportKeepsItsLayout) {
  const std::vector<std::string> spanish =
      testing::SplitLines(ReadSourceFile("tests/golden/example_game/RESULT.TXT"));
  const std::vector<std::string> english =
      testing::SplitLines(ReadSourceFile(kGolden + "RESULT.TXT"));
  ASSERT_EQ(english.size(), spanish.size());
  for (std::size_t i = 0; i < english.size(); ++i) EXPECT_EQ(english[i].size(), spanish[i].size());
}

// The command line overrides the file, which overrides the environment; a value no language
// has is a warning, which strict mode makes error 9, and the texts stay Spanish.
TEST(EnglishEndToEnd, ThePlacesTakeTurnsAndAnUnknownValueIsAWarning) {
  const std::string spanish = ReadSourceFile("tests/golden/example_game/console_text.ansi");
  const std::string english = ReadSourceFile(kGolden + "console_text.ansi");
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* setting;      // the file's line, or nullptr
    const char* environment;  // QUORBIX_IDIOMA, or nullptr
    const std::string& console;
    const char* errors;
  };
  const Case cases[] = {
      {"the command line over the file", {"/IDIOMA=ES"}, "IDIOMA=EN", nullptr, spanish, ""},
      {"the file over the environment", {}, "IDIOMA=ES", "EN", spanish, ""},
      {"a blank value gives way", {"/IDIOMA="}, "IDIOMA=", "EN", english, ""},
      {"an unknown value",
       {"/IDIOMA=FR"},
       nullptr,
       "EN",
       spanish,
       "quorbix: el idioma FR no es uno de los del programa (ES, EN): los textos quedan en "
       "español\n"},
      {"an unknown host default",
       {},
       nullptr,
       "english",
       spanish,
       "quorbix: el idioma english no es uno de los del programa (ES, EN): los textos quedan en "
       "español\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExampleGame game;
    std::vector<std::string> arguments = {"game"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    if (c.setting != nullptr)
      WriteFile(game.ini(), std::string(c.setting) + "\r\n" + ReadFile(game.ini()));
    std::map<std::string, std::string> environment;
    if (c.environment != nullptr) environment["QUORBIX_IDIOMA"] = c.environment;
    const RunResult result = RunQuorbix(arguments, game.dir.path(), environment);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, c.console);
    EXPECT_EQ(result.errors, c.errors);
    arguments.push_back("/ESTRICTO");
    EXPECT_EQ(RunQuorbix(arguments, game.dir.path(), environment).status,
              std::string(c.errors).empty() ? 0 : 9);
  }
}

// The host's warnings about the command line come before the run reads its options, in the
// host's default language; the diagnostics that follow, and the system's error texts, in it too.
TEST(EnglishEndToEnd, DiagnosticsBeforeAndAfterTheGameIsRead) {
#ifndef _WIN32  // as typed on a POSIX host: separators and drives
  TempDirectory dir;
  std::filesystem::create_directories(dir.path() / "Mis Partidas" / "juego uno");
  const std::map<std::string, std::string> english = {{"QUORBIX_IDIOMA", "EN"}};
  EXPECT_EQ(RunQuorbix({"Mis Partidas/juego uno"}, dir.path(), english).errors,
            "quorbix: the argument \"Mis Partidas/juego uno\" has spaces and is taken as several: "
            "go into the game directory with cd and give . as the directory\n"
            "quorbix: the directory Mis does not exist\n");
  EXPECT_EQ(RunQuorbix({"C:\\GAME"}, dir.path(), english).errors,
            "quorbix: the drive C: is not defined (QUORBIX_DRIVE_C)\n");
#endif
  ExampleGame game;
  WriteFile(game.ini(), "IDIOMA=EN\r\n" + ReadFile(game.ini()));
  const RunResult extra = RunQuorbix({"game", "/HTML", "/R"}, game.dir.path());
  EXPECT_EQ(extra.status, 0);
  EXPECT_EQ(extra.errors, "quorbix: the option /R has no value: write /R=file\n");
}

// Data stays data: the CSV and the history are the same bytes in both languages, and a history
// written in English is read in Spanish.
TEST(EnglishEndToEnd, TheCsvAndTheHistoryAreTheSameInBothLanguages) {
  const std::vector<std::string> options = {"game", "/CSV", "/HIST=HISTORIA.CSV", "/NP=Orion"};
  ExampleGame spanish;
  ExampleGame english;
  ASSERT_EQ(RunQuorbix(options, spanish.dir.path()).status, 0);
  ASSERT_EQ(RunQuorbix(options, english.dir.path(), {{"QUORBIX_IDIOMA", "EN"}}).status, 0);
  for (const char* file : {"RESULT.CSV", "HISTORIA.CSV"}) {
    EXPECT_EQ(ReadFile(english.dir.path() / "game" / file),
              ReadFile(spanish.dir.path() / "game" / file))
        << file;
  }
  const RunResult again = RunQuorbix(options, english.dir.path());
  EXPECT_EQ(again.status, 0) << again.errors;
  EXPECT_EQ(ReadFile(english.dir.path() / "game" / "HISTORIA.CSV"),
            ReadFile(spanish.dir.path() / "game" / "HISTORIA.CSV"));
}

// Words of the program's Spanish texts that no English text holds.
const char* const kSpanishWords[] = {
    "turno",      "recuento", "planetas", "para",       "leyendo",   "sectores", "rectangulos",
    "directorio", "partida",  "mapa",     "resultado",  "completar", "contando", "generando",
    "informe",    "datos",    "archivos", "aviso",      "nombre",    "ayuda",    "opciones",
    "uso",        "estados",  "salida",   "ejemplos",   "archivo",   "falta",    "encuentra",
    "de",         "el",       "la",       "los",        "las",       "en",       "por",
    "con",        "una",      "un",       "se",         "es",        "sin",      "que",
    "del",        "al",       "carpeta",  "historial",  "planeta",   "raza",     "razas",
    "turnos",     "dibujo",   "tabla",    "cada",       "puesto",    "ninguno",  "gana",
    "pierde",     "igual",    "hecho",    "notas",      "existe",    "hay",      "ignora",
    "argumento",  "valor",    "escribe",  "tiene",      "lee",       "quedan",   "muestra",
    "escrito",    "edita",    "luego",    "comentario", "ajustes",   "nombres",  "cortos",
    "registro",   "cambio",   "medias",   "nada",       "toca",      "puede",    "entero",
    "cabeza",     "primero",  "lleva",    "copia",      "renombra",  "borra",    "sobre"};

// The Spanish words found in `text`, whole words in any letter case. Keys, codes and names
// written in capitals (MAPA=, ES, [SECTORES]) are data, the same in every language.
std::vector<std::string> SpanishWordsIn(const std::string& text) {
  std::vector<std::string> found;
  std::string word;
  bool capitals = true;
  const auto check = [&] {
    for (const char* spanish : kSpanishWords) {
      if (word == spanish && !capitals) found.push_back(word);
    }
    word.clear();
    capitals = true;
  };
  for (const char c : text) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      capitals = capitals && std::isupper(static_cast<unsigned char>(c));
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      check();
    }
  }
  check();
  return found;
}

// What a reader of a page or picture meets: the text between its tags and the labels the
// readers announce, without the style sheet, the class names and the identifiers (data).
std::string ReadersText(const std::string& markup) {
  std::string text;
  for (std::size_t at = 0; at < markup.size();) {
    if (markup.compare(at, 7, "<style>") == 0) {
      at = markup.find("</style>", at);
    } else if (markup[at] == '<') {
      const std::size_t end = markup.find('>', at);
      const std::string tag = markup.substr(at, end - at);
      for (std::size_t label = tag.find("aria-label=\""); label != std::string::npos;
           label = tag.find("aria-label=\"", label + 1)) {
        const std::size_t start = label + 12;
        text += " " + tag.substr(start, tag.find('"', start) - start) + " ";
      }
      text += ' ';
      at = end + 1;
    } else {
      text += markup[at++];
    }
  }
  return text;
}

// A game whose own texts say nothing Spanish (no name, no race names, no comments, no planets
// to complete), so that every word of its outputs is the program's: the warning blocks appear
// too. Then the help screens and an error block.
TEST(EnglishEndToEnd, NoSpanishWordOfTheProgramsOwnTextsIsLeft) {
  ExampleGame game;
  std::string ini = ReadFile(game.ini());
  std::string neutral;
  bool comments = false;
  for (std::size_t start = 0; start < ini.size();) {
    const std::size_t end = ini.find("\r\n", start) + 2;
    const std::string line = ini.substr(start, end - start);
    start = end;
    const bool setting = line.starts_with("NOMPARTIDA") || line.starts_with("RAZA") ||
                         line.starts_with("NUMPLAN") || line.starts_with(";");
    if (!comments && !setting) neutral += line;
    if (line.starts_with("[COMENTARIOS]")) comments = true;
  }
  WriteFile(game.ini(), neutral);
  const std::map<std::string, std::string> english = {{"QUORBIX_IDIOMA", "EN"}};
  std::vector<std::pair<std::string, std::string>> outputs;
  // With warnings on standard error: no name, no planets to complete, an ignored argument.
  for (const char* option : {"/CSV", "/HTML"}) {
    const RunResult run = RunQuorbix({"game", option, "extra"}, game.dir.path(), english);
    EXPECT_EQ(run.status, 0);
    outputs.emplace_back(std::string("console ") + option, run.output);
    outputs.emplace_back(std::string("standard error ") + option, run.errors);
  }
  ASSERT_NE(outputs[1].second.find("quorbix: the game has no name: give it with /NP=name or "
                                   "NOMPARTIDA= in QUORBIX.INI\n"),
            std::string::npos)
      << outputs[1].second;
  outputs.emplace_back("RESULT.TXT", ReadFile(game.dir.path() / "game" / "RESULT.TXT"));
  outputs.emplace_back("RESULT.HTM", ReadFile(game.dir.path() / "game" / "RESULT.HTM"));
  // The page (with the charts of a history) and the picture: UTF-8, with marks beside words.
  std::vector<std::pair<std::string, std::string>> utf8Outputs;
  const RunResult page =
      RunQuorbix({"game", "/WEB", "/SVG", "/HIST=HISTORIA.CSV"}, game.dir.path(), english);
  EXPECT_EQ(page.status, 0) << page.errors;
  utf8Outputs.emplace_back("RESULT.HTML", ReadFile(game.dir.path() / "game" / "RESULT.HTML"));
  utf8Outputs.emplace_back("RESULT.SVG", ReadFile(game.dir.path() / "game" / "RESULT.SVG"));
  // The index of the archive of turn pages.
  utf8Outputs.emplace_back("RESULT-TURNOS.HTML",
                           ReadFile(game.dir.path() / "game" / "RESULT-TURNOS.HTML"));
  ASSERT_NE(utf8Outputs[0].second.find("<h2 id=\"evolucion\">Progress</h2>"), std::string::npos);
  for (const std::size_t k : {0, 2}) {
    EXPECT_NE(utf8Outputs[k].second.find("<html lang=\"en\">"), std::string::npos)
        << utf8Outputs[k].first;
  }
  EXPECT_NE(utf8Outputs[2].second.find("<th scope=\"col\" class=\"texto\">Leading</th>"),
            std::string::npos);
  // A record of the commit of outputs that is not the program's: error 99, told in English.
  const std::filesystem::path record = game.dir.path() / "game" / ".quorbix-commit";
  std::vector<std::string> records = {"garbage"};
#ifndef _WIN32
  records.push_back("a FIFO");
#endif
  for (const std::string& kind : records) {
    if (kind == "garbage") WriteFile(record, "not a record\r\n");
#ifndef _WIN32
    if (kind == "a FIFO") {
      ASSERT_EQ(mkfifo(record.string().c_str(), 0600), 0);
    }
#endif
    const RunResult refused = RunQuorbix({"game", "/CSV"}, game.dir.path(), english);
    EXPECT_EQ(refused.status, 99) << kind;
    EXPECT_NE(refused.errors.find(": a change was left unfinished and cannot be finished without "
                                  "help (see the lines above)\n"),
              std::string::npos)
        << refused.errors;
    EXPECT_NE(refused.errors.find(kind == "garbage"
                                      ? ": record of an unfinished change that cannot be read "
                                        "whole; nothing is touched\n"
                                      : ": record of an unfinished change (not an ordinary file; "
                                        "owner: "),
              std::string::npos)
        << refused.errors;
    outputs.emplace_back("error 99 for a record that is " + kind, refused.output);
    outputs.emplace_back("error 99's standard error for a record that is " + kind, refused.errors);
    std::filesystem::remove(record);
  }
  // --init: its console lines and its template.
  std::filesystem::create_directory(game.dir.path() / "new");
  const RunResult init = RunQuorbix({"--init", "new"}, game.dir.path(), english);
  EXPECT_EQ(init.status, 0) << init.errors;
  outputs.emplace_back("--init", init.output);
  outputs.emplace_back("--init's QUORBIX.INI", ReadFile(game.dir.path() / "new" / "QUORBIX.INI"));
  for (const char* word : {"/?", "--help", "--version"}) {
    outputs.emplace_back(word, RunQuorbix({word}, game.dir.path(), english).output);
  }
  const RunResult noMap = RunQuorbix({"game", "/M=NINGUNO.DAT"}, game.dir.path(), english);
  EXPECT_EQ(noMap.status, 4);
  outputs.emplace_back("error 4", noMap.output);
#ifdef _WIN32
  const std::string map = "game\\NINGUNO.DAT";  // as the host spells it
#else
  const std::string map = "game/NINGUNO.DAT";
#endif
  EXPECT_EQ(noMap.errors,
            "quorbix: the game has no name: give it with /NP=name or NOMPARTIDA= in QUORBIX.INI\n"
            "quorbix: the map " +
                map + " is not found\n");
  outputs.emplace_back("error 4's standard error", noMap.errors);
  ASSERT_NE(outputs[0].second.find("Warning 001:"), std::string::npos) << outputs[0].second;
  ASSERT_NE(noMap.output.find("The map is not found"), std::string::npos) << noMap.output;
  for (const auto& [name, text] : outputs) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SpanishWordsIn(text), std::vector<std::string>()) << text;
    // Nothing but ASCII: no accented letter of a Spanish text.
    for (const char c : text) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << text;
  }
  for (const auto& [name, text] : utf8Outputs) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SpanishWordsIn(ReadersText(text)), std::vector<std::string>());
  }
}

}  // namespace
}  // namespace quorbix::e2e

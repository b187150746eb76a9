// What used to go wrong silently when a host runs the program from a script: each case warns on
// standard error and leaves standard output and the files as they were, and with /ESTRICTO (or
// ESTRICTO=SI) any warning ends the run as error 9 before a file is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/run_executable.h"
#include "testing/game_files.h"

namespace quorbix::e2e {
namespace {

using testing::PlanetFile;
using testing::Word;

// Runs the program on small made-up games and compares what it prints, writes and returns with
// what each row of one table expects. A row describes a game by its departures from a default one;
// the game is written to a new temporary folder, the files are read before and after the run, and
// the difference counts as what the run wrote. Each row is run plainly, next to a faultless twin
// or a stored output where it has one, and then twice more in strict mode, by option and by
// setting. Runs share no folder, so rows may come in any order.
const std::filesystem::path kSourceDir = QUORBIX_SOURCE_DIR;
const std::string kSeparator(68, '-');
const std::string kBom = "\xEF\xBB\xBF";
// Two rows of turn 6, one before the turn 7 that WriteGame puts in the turn files, so the history
// does not yet hold the turn being run.
const std::string kOwnHistory =
    "turno,sector,raza,nombre,planetas,completado\r\n6,1,1,Fed,1,0\r\n6,1,2,Liz,0,0\r\n";

// A game in the folder `directory`: QUORBIX.INI, a map with planet n at (1000 + n, 1000 + n), a
// planet and turn file (turn 7) for each race in `races`, race r owning planet r, and `files`.
struct Setup {
  std::string settings = "NOMPARTIDA=X\r\nNUMPLAN=5\r\n";  // the lines before the sections
  // Sector 1 spans x from 0 to 3000 and y from 3000 down to 0, which takes in the whole map: the
  // planets lie between (1001, 1001) and (1500, 1500).
  std::string rectangles = "1 0 3000 3000 0\r\n";
  std::string comments = "Reglas";  // the one line of [COMENTARIOS]
  std::string mark;                 // before the first line of QUORBIX.INI
  std::vector<int> races = {1, 2};
  std::map<std::string, std::string> files;
  std::vector<std::string> arguments = {"juego"};
  std::string directory = "juego";
  std::map<std::string, std::string> environment;  // besides NO_COLOR=1
};

std::string Configuration(const Setup& setup, const std::string& more) {
  return setup.mark + setup.settings + more + "[SECTORES]\r\n" + setup.rectangles +
         "[COMENTARIOS]\r\n" + setup.comments + "\r\n";
}

void WriteGame(const std::filesystem::path& root, const Setup& setup, const std::string& more) {
  const std::filesystem::path game = root / setup.directory;
  WriteFile(game / "QUORBIX.INI", Configuration(setup, more));
  std::string map;
  for (int planet = 1; planet <= 500; ++planet) {
    // Three words per planet: x, y and a zero. The position in the file is what gives the planet
    // its number, so the loop has to run in order from 1.
    map += Word(1000 + planet) + Word(1000 + planet) + Word(0);
  }
  WriteFile(game / "XYPLAN.DAT", map);
  for (const int race : setup.races) {
    WriteFile(game / ("PDATA" + std::to_string(race) + ".DAT"), PlanetFile({{race, race}}));
    std::string turn(160, '\0');
    // The turn is a two-byte number at offsets 153 and 154; the second byte stays zero, so the low
    // byte alone makes it 7. The 160 bytes are enough to reach both.
    turn[153] = 7;
    WriteFile(game / ("GEN" + std::to_string(race) + ".DAT"), turn);
  }
  // Written last, so that a case can replace a file made above: the 100-byte GEN1.DAT of "no turn
  // file" takes the place of the normal one.
  for (const auto& [name, bytes] : setup.files) WriteFile(game / name, bytes);
}

// Every file under `root` and its bytes.
std::map<std::string, std::string> Files(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      // The name is relative and uses forward slashes, so that the maps of two runs in different
      // temporary folders can be compared, on Windows as well.
      files[entry.path().lexically_relative(root).generic_string()] = ReadFile(entry.path());
    }
  }
  return files;
}

// Holds the contents of the files, not their paths, so it can still be used once the run's
// temporary folder is out of scope.
struct Outcome {
  RunResult result;
  std::map<std::string, std::string> before;
  std::map<std::string, std::string> after;

  // The files the run wrote: new, or changed.
  std::map<std::string, std::string> Written() const {
    std::map<std::string, std::string> written;
    for (const auto& [name, bytes] : after) {
      const auto old = before.find(name);
      // A file rewritten with the same bytes does not count, and a deleted one does not show here;
      // Check compares the number of files for that.
      if (old == before.end() || old->second != bytes) written[name] = bytes;
    }
    return written;
  }
};

// `more` is added to the command line and `settings` to QUORBIX.INI, which lets Check turn on
// strict mode either way without changing the case.
Outcome RunGame(const Setup& setup, const std::vector<std::string>& more = {},
                const std::string& settings = "") {
  TempDirectory dir;
  WriteGame(dir.path(), setup, settings);
  Outcome outcome;
  // Must come after WriteGame and before the run, or the game's own files would count as written
  // by the program.
  outcome.before = Files(dir.path());
  std::vector<std::string> arguments = setup.arguments;
  arguments.insert(arguments.end(), more.begin(), more.end());
  std::map<std::string, std::string> environment = setup.environment;
  environment["NO_COLOR"] = "1";
  outcome.result = RunQuorbix(arguments, dir.path(), environment);
  outcome.after = Files(dir.path());
  return outcome;
}

// The game folder as the program names it to the user: the host's own spelling.
#ifdef _WIN32
const std::string kHostGameFolder = "JUEGO\\\n";
// Some messages go on after the folder's name and others end with it, hence one spelling with the
// line end and one without.
const std::string kHostGameFolderNoEnd = "JUEGO\\";
const std::string kHostHistory = "JUEGO\\HIST.CSV";
#else
const std::string kHostGameFolder = "juego\n";
const std::string kHostGameFolderNoEnd = "juego";
const std::string kHostHistory = "juego/HIST.CSV";
#endif

// Lines of QUORBIX.INI with the names that push race 11 past the text report's line; race 10
// loses only its last blank.
const std::string kLongNames =
    "RAZA1=Federacion\r\nRAZA2=Lagarto\r\nRAZA9=Robot\r\nRAZA10=Rebelde\r\nRAZA11=Colonia\r\n";

struct Case {
  std::string name;
  Setup setup;
  // The same game without the fault, whose standard output and files the run must give; or,
  // when none is given, the file of tests/e2e/testdata whose bytes are the standard output the
  // program gave before it warned of the case.
  std::optional<Setup> clean;
  // Looked at when `clean` is not given. With neither, the standard output is not compared, and
  // the case rests on its warning and its strict runs.
  std::string expectedOutput;
  std::string warning;  // standard error
  // 0 when there is nothing to warn of, 9 when a warning becomes the error, and another number
  // when the run stops with an error of its own: 8 for the damaged history, 5 for the tabs.
  int strictStatus;     // the exit status with /ESTRICTO
};

// Takes the setup by value, so the shared default game stays as it was for the next case. The
// change is applied before returning, so the lambdas may capture locals of Cases by reference.
Setup With(Setup setup, const std::function<void(Setup&)>& change) {
  change(setup);
  return setup;
}

// A rectangle line padded with blanks to the 80 characters of a line.
std::string FixedRectangle(const std::string& line) {
  // The line must have at most 80 characters, as the subtraction is unsigned. "1 0 3000 3000 1"
  // has 15 and gets 65 blanks, so whatever is added after it begins at character 81.
  return line + std::string(80 - line.size(), ' ');
}

std::vector<Case> Cases() {
  const Setup game;
  std::string utf8Accents;  // 80 characters in CP850, 160 bytes in UTF-8
  for (int i = 0; i < 80; ++i) utf8Accents += "\xC3\xA9";
  const std::string longName(85, 'R');
  const std::string longFolder = std::string(79, 'p') + "\\juego";
  // The folder as the host spells it, for the way out.
#ifdef _WIN32
  const std::string hostLongFolder = longFolder;
  // The folder is 79 letters, a separator and "juego", 85 characters in all. Cut at 80 it ends
  // just after the separator, which the Windows spelling keeps and the other one drops.
  const std::string hostCut = std::string(79, 'p') + "\\";
#else
  const std::string hostLongFolder = std::string(79, 'p') + "/juego";
  const std::string hostCut = std::string(79, 'p');
#endif
  // Each entry gives name, setup, clean twin, output file, warning and strict status, in that
  // order. The expected texts are UTF-8 bytes in hex escapes, and a literal has to be split where
  // a letter from a to f follows one: in "escr\xC3\xAD" "belo" the b and e would otherwise be read
  // as more hex digits.
  return {
      {"a byte-order mark before NUMPLAN=",
       With(game, [](Setup& s) { s.mark = kBom, s.settings = "NUMPLAN=5\r\nNOMPARTIDA=X\r\n"; }),
       With(game, [](Setup& s) { s.settings = "NUMPLAN=5\r\nNOMPARTIDA=X\r\n"; }), "", "", 0},
      {"a byte-order mark before the sectors header",
       With(game,
            [](Setup& s) {
              s.mark = kBom;
              // With no settings the mark comes straight before the sectors header; the name and
              // the number of planets then have to come from the command line.
              s.settings = "";
              s.arguments = {"juego", "/NP=X", "/P=5"};
            }),
       With(game,
            [](Setup& s) {
              s.settings = "";
              s.arguments = {"juego", "/NP=X", "/P=5"};
            }),
       "", "", 0},
      {"a byte-order mark before UTF-8 text",
       With(game,
            [](Setup& s) { s.mark = kBom, s.settings = "NOMPARTIDA=\xC3\x91u\r\nNUMPLAN=5\r\n"; }),
       With(game, [](Setup& s) { s.settings = "NOMPARTIDA=\xC3\x91u\r\nNUMPLAN=5\r\n"; }), "", "",
       0},
      {"a rectangle written smaller corner first",
       With(game, [](Setup& s) { s.rectangles = "1 0 3000 3000 0\r\n2 1000 1000 3000 3000\r\n"; }),
       With(game, [](Setup& s) { s.rectangles = "1 0 3000 3000 0\r\n2 0 -1 9 -9\r\n"; }), "",
       "quorbix: la l\xC3\xADnea 5 de QUORBIX.INI da un rect\xC3\xA1ngulo que no puede contener "
       "planetas: "
       "se escribe sector x1 y1 x2 y2, con un sector entero desde 1 y primero la esquina de x "
       "menor e y mayor (x1 <= x2, y1 >= y2)\n",
       9},
      {"races cut from the text report",  // Rebelde loses only a blank
       With(game,
            [&](Setup& s) {
              s.settings += kLongNames;
              s.races = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
            }),
       std::nullopt, "cut_columns.out",
       "quorbix: la columna de Colonia no cabe en los 77 caracteres del informe de texto: da "
       "nombres m\xC3\xA1s cortos con RAZAn= en QUORBIX.INI, o usa /HTML o /WEB, que muestran "
       "todas las razas\n",
       9},
      {"races past the line of a page",
       With(game,
            [&](Setup& s) {
              s.settings += kLongNames;
              s.races = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
              s.arguments = {"juego", "/HTML"};
            }),
       std::nullopt, "", "", 0},
      {"a folder without planet files", With(game, [](Setup& s) { s.races = {}; }), std::nullopt,
       "no_races.out",
       "quorbix: no hay ninguna raza: no se encontr\xC3\xB3 ning\xC3\xBAn PDATAn.DAT (n de 1 a "
       "11) en " +
           kHostGameFolder,
       9},
      {"/RST without result files",
       With(game,
            [](Setup& s) {
              s.arguments = {"juego", "/RST"};
            }),
       std::nullopt, "no_result_files.out",
       "quorbix: no hay ninguna raza: no se encontr\xC3\xB3 ning\xC3\xBAn PLAYERn.RST (con /RST) "
       "(n "
       "de 1 a 11) en " +
           kHostGameFolderNoEnd + "; hay PDATA1.DAT, PDATA2.DAT, que se leen sin /RST ni RST=SI\n",
       9},
      {"result files without /RST",
       With(game,
            [](Setup& s) {
              // Without races neither planet nor turn files are written, so the result file is the
              // one thing the warning can point to.
              s.races = {};
              s.files["PLAYER2.RST"] = "x";
            }),
       std::nullopt, "no_races.out",
       "quorbix: no hay ninguna raza: no se encontr\xC3\xB3 ning\xC3\xBAn PDATAn.DAT (n de 1 a "
       "11) en " +
           kHostGameFolderNoEnd + "; hay PLAYER2.RST, que se leen con /RST o RST=SI\n",
       9},
      {"no turn file", With(game, [](Setup& s) { s.files["GEN1.DAT"] = std::string(100, '\0'); }),
       std::nullopt, "",
       "quorbix: no se ley\xC3\xB3 el n\xC3\xBAmero de turno: GEN1.DAT en " + kHostGameFolderNoEnd +
           " tiene 100 bytes y el turno est\xC3\xA1 en los bytes 153 y 154 (el turno de la "
           "primera raza presente, la 1); el informe muestra el turno 0\n",
       9},
      {"a folder named as an option",
       With(game,
            [](Setup& s) {
              s.directory = "svg";
              s.arguments = {"svg"};
            }),
       std::nullopt, "",
       "quorbix: el directorio de la partida svg se toma tambi\xC3\xA9n como la opci\xC3\xB3n "
       "/SVG: para que sea solo el directorio, escr\xC3\xAD"
       "belo ./svg\n",
       9},
      {"a number that is none over the file's",
       With(game,
            [](Setup& s) {
              s.settings = "NOMPARTIDA=X\r\nNUMPLAN=8\r\n";
              // Gives two warnings, as the value counts as 0 and so also displaces the file's 8. A
              // strict run quotes the first of them in its error.
              s.arguments = {"juego", "/P=abc"};
            }),
       std::nullopt, "",
       "quorbix: el valor abc de /P= no es un n\xC3\xBAmero y vale 0: deja sin efecto NUMPLAN=8 "
       "de QUORBIX.INI\nquorbix: un sector se completa con 1000 planetas: el n\xC3\xBAmero se "
       "da con /P=n\xC3\xBAmero o NUMPLAN= en QUORBIX.INI\n",
       9},
      {"/HIST without its value",
       With(game,
            [](Setup& s) {
              s.arguments = {"juego", "/HIST"};
            }),
       game, "", "quorbix: la opci\xC3\xB3n /HIST no lleva valor: se escribe /HIST=archivo\n", 9},
      {"a report path past 80 characters",
       With(game,
            [&](Setup& s) {
              s.arguments = {"juego", "/R=" + longName};
            }),
       With(game,
            [&](Setup& s) {
              // The twin passes the 80 characters that remain after the cut, so both runs must
              // write a report of the same name and bytes.
              s.arguments = {"juego", "/R=" + longName.substr(0, 80)};
            }),
       "",
       "quorbix: el valor de /R= tiene m\xC3\xA1s de 80 caracteres y se toma cortado: " +
           longName.substr(0, 80) + "\n",
       9},
      {"a game folder past 80 characters",
       With(game,
            [&](Setup& s) {
              s.directory = std::string(79, 'p');
              s.arguments = {longFolder};
            }),
       With(game,
            [&](Setup& s) {
              // The folder on disk has the same name in both setups, since file names are compared
              // with their folder; the argument alone differs.
              s.directory = std::string(79, 'p');
              s.arguments = {std::string(79, 'p')};
            }),
       "",
       "quorbix: el directorio de la partida tiene m\xC3\xA1s de 80 caracteres y se toma "
       "cortado: " +
           hostCut + "; para una partida en " + hostLongFolder + ", entra en ella (cd " +
           hostLongFolder + ") y da el directorio . (quorbix .)\n",
       9},
      {"a game folder of 80 characters",
       With(game,
            [&](Setup& s) {
              // The limit itself: 80 characters are not cut, so no warning is due.
              s.directory = std::string(80, 'p');
              s.arguments = {std::string(80, 'p')};
            }),
       std::nullopt, "", "", 0},
      {"a history saved from a spreadsheet",
       With(game,
            [](Setup& s) {
              s.arguments = {"juego", "/HIST=HIST.CSV"};
              // The rows of kOwnHistory with a mark in front, quotes round some fields and bare
              // line feeds. The twin has the program's own form, and what the two runs write must
              // match byte for byte.
              s.files["HIST.CSV"] =
                  kBom +
                  "\"turno\",\"sector\",\"raza\",\"nombre\",\"planetas\",\"completado\"\n"
                  "6,1,1,\"Fed\",1,0\n6,1,2,Liz,\"0\",0\n";
            }),
       With(game,
            [](Setup& s) {
              s.arguments = {"juego", "/HIST=HIST.CSV"};
              s.files["HIST.CSV"] = kOwnHistory;
            }),
       "", "", 0},
      {"a damaged history",
       With(game,
            [](Setup& s) {
              s.arguments = {"juego", "/HIST=HIST.CSV"};
              s.files["HIST.CSV"] = kOwnHistory + "6;2;1;Fed;0;0\r\n";
            }),
       std::nullopt, "damaged_history.out",
       "quorbix: " + kHostHistory +
           ", l\xC3\xADnea 4: faltan campos: la fila no tiene seis\nquorbix: "
           "para seguir, guarda una copia del historial y, si lo editaste en una hoja de "
           "c\xC3\xA1lculo, gu\xC3\xA1rdalo de nuevo como CSV UTF-8 separado por comas; sin el "
           "archivo, el historial empieza de nuevo\n",
       8},
      {"an empty HISTORIAL= line", With(game, [](Setup& s) { s.settings += "HISTORIAL=\r\n"; }),
       game, "", "", 0},
      {"a UTF-8 comment past 80 characters",  // 80 characters once read as CP850
       With(game, [&](Setup& s) { s.comments = utf8Accents + "X"; }),
       With(game, [&](Setup& s) { s.comments = utf8Accents; }), "", "", 0},
      {"a UTF-8 rectangle line past 80 characters",  // what follows would make y2 10000
       With(game,
            [](Setup& s) {
              // The rectangle line is plain ASCII; the accented name gives the file its non-ASCII
              // bytes. The twin needs the same name for the outputs to match.
              s.settings += "NOMPARTIDA=\xC3\x91u\r\n";
              s.rectangles = FixedRectangle("1 0 3000 3000 1") + "0000\r\n";
            }),
       With(game,
            [](Setup& s) {
              s.settings += "NOMPARTIDA=\xC3\x91u\r\n";
              s.rectangles = "1 0 3000 3000 1\r\n";
            }),
       "", "", 0},
      {"a comment after a rectangle that begins with a digit",
       With(game, [](Setup& s) { s.rectangles = "1 0 3000 3000 0 5000 al norte\r\n"; }),
       std::nullopt, "",
       "quorbix: la l\xC3\xADnea 4 de QUORBIX.INI sigue tras sus cinco n\xC3\xBAmeros con \"5000 "
       "al norte\", que empieza por una cifra y se lee como parte de y2: pon el comentario en una "
       "l\xC3\xADnea propia que empiece por ;\n",
       9},
      {"a game without a name", With(game, [](Setup& s) { s.settings = "NUMPLAN=5\r\n"; }),
       std::nullopt, "",
       "quorbix: la partida no tiene nombre: se da con /NP=nombre o NOMPARTIDA= en QUORBIX.INI\n",
       9},
      {"a lock wait given in words",
       With(game, [](Setup& s) { s.environment["QUORBIX_LOCK_WAIT"] = "abc"; }), game, "",
       "quorbix: QUORBIX_LOCK_WAIT=abc no es un n\xC3\xBAmero de segundos de 0 a 86400 (los "
       "decimales tras un punto): se espera 30 s a otra ejecuci\xC3\xB3n\n",
       9},
      {"a lock wait with a decimal comma",
       With(game, [](Setup& s) { s.environment["QUORBIX_LOCK_WAIT"] = "1,5"; }), game, "",
       "quorbix: QUORBIX_LOCK_WAIT=1,5 no es un n\xC3\xBAmero de segundos de 0 a 86400 (los "
       "decimales tras un punto): se espera 30 s a otra ejecuci\xC3\xB3n\n",
       9},
      {"a lock wait of seconds to the tenth",
       With(game, [](Setup& s) { s.environment["QUORBIX_LOCK_WAIT"] = "0.5"; }), game, "", "", 0},
      {"tabs between the numbers",
       With(game, [](Setup& s) { s.rectangles = "1\t0\t3000\t3000\t0\r\n"; }), std::nullopt,
       "tabs.out",
       "quorbix: la l\xC3\xADnea 4 de QUORBIX.INI separa sus n\xC3\xBAmeros con tabuladores: "
       "sep\xC3\xA1ralos con espacios\n",
       5},
  };
}

void Check(const Case& c) {
  const Outcome plain = RunGame(c.setup);
  if (c.clean) {
    const Outcome clean = RunGame(*c.clean);
    // The plain run's exit status is checked here alone, against the twin's.
    EXPECT_EQ(plain.result.status, clean.result.status);
    EXPECT_EQ(plain.result.output, clean.result.output);
    EXPECT_EQ(plain.Written(), clean.Written());
  } else if (!c.expectedOutput.empty()) {
    EXPECT_EQ(plain.result.output,
              ReadFile(kSourceDir / "tests" / "e2e" / "testdata" / c.expectedOutput));
  }
  // Compared whole, so a case with an empty warning also proves that nothing at all was said on
  // standard error.
  EXPECT_EQ(plain.result.errors, c.warning);

  // On the command line, and in the settings, where the line moves the lines after it.
  for (const bool inFile : {false, true}) {
    const Outcome strict =
        inFile ? RunGame(c.setup, {}, "ESTRICTO=SI\r\n") : RunGame(c.setup, {"/ESTRICTO"});
    EXPECT_EQ(strict.result.status, c.strictStatus) << inFile;
    if (!inFile) {
      EXPECT_EQ(strict.result.errors, plain.result.errors);
    }
    if (c.strictStatus == 0) {
      EXPECT_EQ(strict.result.output, plain.result.output) << inFile;
      continue;
    }
    EXPECT_EQ(strict.Written().size(), 0u) << inFile;
    // With no file new or changed, an equal count also shows that none was deleted.
    EXPECT_EQ(strict.after.size(), strict.before.size()) << inFile;
    // The other statuses are errors that do not come from a warning, so the text checked below
    // does not apply to them.
    if (c.strictStatus != 9) continue;
    const std::string& errors = strict.result.errors;
    // Keeps the line end, which the expected block below relies on. If nothing was printed, npos +
    // 1 wraps to 0 and `first` is empty, which the next assertion catches.
    const std::string first = errors.substr(0, errors.find('\n') + 1);
    ASSERT_TRUE(first.starts_with("quorbix: ")) << errors;
    // The error block repeats the first warning without its nine-character "quorbix: " prefix. It
    // is taken from this run's own errors, so a moved line number does no harm.
    EXPECT_TRUE(strict.result.output.ends_with(kSeparator +
                                               "\nError 009\nAviso tratado como error:\n" +
                                               first.substr(9) + kSeparator + "\n"))
        << strict.result.output;
  }
}

TEST(WarningsEndToEnd, EachCaseIsWarnedOfAndEndsAStrictRunBeforeAnythingIsWritten) {
  for (const Case& c : Cases()) {
    // Check fails on the same source lines for every case; the trace adds the name of the one at
    // fault.
    SCOPED_TRACE(c.name);
    Check(c);
  }
}

}  // namespace
}  // namespace quorbix::e2e

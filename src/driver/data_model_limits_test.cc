// Each bound of the data model, just within and just past it, through the whole program: past
// it the run ends as error 99 with a diagnostic naming the limit and the place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp850.h"
#include "driver/run_sequence.h"
#include "testing/game_files.h"
#include "testing/program_run.h"
#include "testing/recording_console.h"
#include "testing/recording_diagnostics.h"

namespace quorbix {
namespace {

using testing::PlanetFile;
using testing::PlanetFilePath;
using testing::PlanetRecord;

// One whole run of the program: the command line in `tail`, the files it finds, and the outcome
// expected. Most bounds have a pair of cases, one at the limit and one just past it.
struct Case {
  std::string name;
  std::string tail;
  std::string ini;
  std::vector<PlanetRecord> planets;  // PDATA1.DAT when not empty
  std::string diagnostic;             // empty: the run completes
};

// `line` carries its own line end, since none is added between the copies.
std::string Repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

std::string Ini(const std::string& sectors, const std::string& comments = "") {
  return "NOMPARTIDA=X\r\nNUMPLAN=5\r\n[SECTORES]\r\n" + sectors + "[COMENTARIOS]\r\n" + comments;
}

// The directory counts as the first argument, so Arguments(25) is the directory and 24 times
// /HTML. A count below 2 still gives the directory alone.
std::string Arguments(int count) {
  std::string tail = "C:\\JUEGO";
  for (int i = 1; i < count; ++i) tail += " /HTML";
  return tail;
}

TEST(DataModelLimits, EachBoundWithinAndPast) {
  // Sector 1, with bounds that hold planet 1 at (5, 5), so cases about other limits have a planet
  // on a valid sector.
  const std::string rectangle = "1 0 10 10 0\r\n";
  const std::vector<Case> cases = {
      {"25 arguments", Arguments(25), Ini(rectangle), {{1, 1}}, ""},
      {"26 arguments",
       Arguments(26),
       Ini(rectangle),
       {{1, 1}},
       Cp850("demasiados argumentos en la línea de órdenes (máximo 25)").str()},
      {"256 rectangles", "C:\\JUEGO", Ini(Repeated(rectangle, 256)), {{1, 1}}, ""},
      {"257 rectangles",
       "C:\\JUEGO",
       Ini("; two lines before the sectors header\r\n" + Repeated(rectangle, 257)),
       {{1, 1}},
       Cp850("demasiados rectángulos en QUORBIX.INI: la línea 261 es el rectángulo 257 "
             "(máximo 256)")
           .str()},
      {"sector 32767 without races", "C:\\JUEGO", Ini("32767 0 1 1 0\r\n"), {}, ""},
      {"sector 32768",
       "C:\\JUEGO",
       Ini("32767.5 0 1 1 0\r\n"),
       {},
       Cp850("sector demasiado alto en la línea 4 de QUORBIX.INI (máximo 32767)").str()},
      {"a number beyond single precision",
       "C:\\JUEGO",
       Ini("1 0 1E39 1 0\r\n"),
       {},
       Cp850("un número de [SECTORES] en QUORBIX.INI no cabe en precisión simple: 1E39").str()},
      {"50 comment lines", "C:\\JUEGO", Ini(rectangle, Repeated("x\r\n", 50)), {{1, 1}}, ""},
      {"51 comment lines",
       "C:\\JUEGO",
       Ini(rectangle, Repeated("x\r\n", 51)),
       {{1, 1}},
       Cp850("demasiados comentarios en QUORBIX.INI: la línea 56 es el comentario 51 (máximo "
             "50)")
           .str()},
      {"planet ids 0 and 500", "C:\\JUEGO", Ini(rectangle), {{1, 0}, {2, 500}}, ""},
      {"planet id 501",
       "C:\\JUEGO",
       Ini(rectangle),
       {{1, 3}, {2, 501}},
       Cp850("el registro 2 de C:\\JUEGO\\PDATA1.DAT nombra el planeta 501 (de 0 a 500)").str()},
      {"planet id -1",
       "C:\\JUEGO",
       Ini(rectangle),
       {{1, -1}},
       Cp850("el registro 1 de C:\\JUEGO\\PDATA1.DAT nombra el planeta -1 (de 0 a 500)").str()},
      {"a planet in sector 255", "C:\\JUEGO", Ini("255 0 10 10 0\r\n"), {{1, 1}}, ""},
      {"a planet in sector 256",
       "C:\\JUEGO",
       Ini("256 0 10 10 0\r\n"),
       {{1, 1}},
       Cp850("un planeta de C:\\JUEGO\\PDATA1.DAT está en el sector 256 (máximo 255 con "
             "planetas)")
           .str()},
      {"rows past 255 with a race present",
       "C:\\JUEGO",
       Ini("256 5000 5000 5001 4999\r\n"),
       {{1, 1}},
       Cp850("el informe tendría filas hasta el sector 256 (máximo 255 con alguna raza presente)")
           .str()},
      {"rows past 255 without races", "C:\\JUEGO", Ini("256 0 10 10 0\r\n"), {}, ""},
      {"NUMPLAN past a signed word",
       "C:\\JUEGO /P=32768",
       Ini(rectangle),
       {{1, 1}},
       Cp850("un número no cabe en una palabra con signo (de -32768 a 32767)").str()},
  };
  for (const Case& c : cases) {
    // A fresh run for each case keeps the files, console text and diagnostics of one case out of
    // the next.
    testing::ProgramRun run(c.tail);
    MemoryFileSystem& fs = run.fs;
    const RecordingConsole& console = run.console;
    const RecordingDiagnostics& diagnostics = run.diagnostics;
    fs.AddFile("C:\\JUEGO\\QUORBIX.INI", c.ini);
    // Planet 1 at (5, 5), inside the rectangles above; planet 3 at (0, 0) on a short map.
    fs.AddFile("C:\\JUEGO\\XYPLAN.DAT", testing::Word(5) + testing::Word(5) + testing::Word(0));
    // Without these two files the run has no race at all, which is what lifts the limit of 255 in
    // the cases with high sectors.
    if (!c.planets.empty()) {
      fs.AddFile(PlanetFilePath(1), PlanetFile(c.planets));
      fs.AddFile(testing::TurnFilePath(1), std::string(155, '\1'));
    }
    // The files must be in place before this call; everything below only reads what the run left
    // behind.
    const int status = run.Run();

    if (c.diagnostic.empty()) {
      // EXPECT rather than ASSERT, so a failing case is reported by name and the remaining cases
      // still run.
      EXPECT_EQ(status, 0) << c.name << "\n" << console.Text();
      EXPECT_EQ(run.context.unexpectedFailure, UnexpectedFailure::kNone) << c.name;
      // A run without races is warned of, and only that.
      const std::vector<std::string> warned(
          c.planets.empty() ? 1 : 0,
          Cp850("no hay ninguna raza: no se encontró ningún PDATAn.DAT (n de 1 a 11) en "
                "C:\\JUEGO\\")
              .str());
      // The whole list is compared, so a stray warning fails a case that otherwise completes.
      EXPECT_EQ(diagnostics.lines, warned) << c.name;
      continue;
    }
    EXPECT_EQ(status, 99) << c.name;
    // Status 99 also stands for any other unexpected failure, so the kind is checked too: a run
    // that broke for another reason must not pass as a limit kept.
    EXPECT_EQ(run.context.unexpectedFailure, UnexpectedFailure::kLimit) << c.name;
    EXPECT_EQ(diagnostics.lines, std::vector<std::string>{c.diagnostic}) << c.name;
    // The console shows the plain error 99 block, last.
    const std::string block =
        "Error 099\nSe ha producido un error no previsto\n" + std::string(68, '-') + "\n";
    // Only the end of the console text is compared, because a run may have written other output
    // before it reached the limit.
    EXPECT_TRUE(console.Text().ends_with(block)) << c.name << "\n" << console.Text();
  }
}

}  // namespace
}  // namespace quorbix

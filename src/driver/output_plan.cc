/*
 * Turns the run's settings into a list of files to write, then writes one listed file per call.
 * PlanOutputs resolves the report first, because the CSV, the picture and the standings page take
 * their paths from it. WriteOutput picks the writer for an output's kind and draws on an
 * OutputSources shared between calls, whose census rows, page text and turn figures are built on
 * first request and then reused. The census, history and plan behind them must therefore stay
 * unchanged once writing starts. The `open` callback supplies the file, so the place where it is
 * called decides what is done before that file exists.
 */
#include "driver/output_plan.h"

#include <utility>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "driver/command_line.h"
#include "driver/page_archive_outputs.h"
#include "report/census_csv.h"
#include "report/html_report.h"
#include "report/page_figures.h"
#include "report/standings_page.h"
#include "report/star_map_picture.h"
#include "report/text_report.h"
#include "report/turn_archive.h"
#include "state/error_blocks.h"

namespace quorbix {

namespace {

constexpr std::string_view kDefaultTextReport = "RESULT.TXT";
constexpr std::string_view kDefaultHtmlReport = "RESULT.HTM";

// A bare file name stands for that file in the game directory.
std::string InGameDirectoryWhenBare(const RunSettings& settings, const std::string& path) {
  if (!TrimSpaces(DirectoryPart(path)).empty()) return path;
  return TrimSpaces(settings.gameDirectory) + TrimSpaces(path);
}

std::string ResolveReportPath(RunContext& context, const RunSettings& settings) {
  const std::string directory = TrimSpaces(settings.gameDirectory);
  std::string path = settings.reportPath;
  if (TrimSpaces(path).empty()) {
    path =
        directory + std::string(settings.reportFormat == ReportFormat::kHtml ? kDefaultHtmlReport
                                                                             : kDefaultTextReport);
  }
  path = InGameDirectoryWhenBare(settings, path);
  if (settings.reportFormat == ReportFormat::kHtml) {
    // Only the name part is replaced, and this happens before the path is returned, so the names
    // PlanOutputs derives from the report start from the final HTML name.
    path = DirectoryPart(path) + HtmlReportName(path);
  }
  const std::string reportDirectory = DirectoryPart(path);
  if (!context.fileSystem.DirectoryExists(reportDirectory)) {
    context.diagnostics.Report(FormatText(Text850("no existe el directorio del informe {1}"),
                                          {context.fileSystem.HostPathText(TypedSpelling(
                                              context, reportDirectory, {settings.reportPath}))}));
    ReportError(ErrorCode::kMissingReportDirectory);
  }
  return TrimSpaces(path);
}

std::string ResolveHistoryPath(RunContext& context, const RunSettings& settings) {
  const std::string path = InGameDirectoryWhenBare(settings, TrimSpaces(settings.historyPath));
  // The report's own error 3 is kept for the report: a history that cannot be put where it is
  // named is a file that cannot be written, error 99 with a diagnostic that says why.
  FileSystem& files = context.fileSystem;
  if (FileNamePart(path).empty()) {
    throw PlatformError(
        FormatText(Text850("{1}: el historial no nombra un archivo"),
                   {files.HostPathText(TypedSpelling(context, path, {settings.historyPath}))}));
  }
  if (!files.DirectoryExists(DirectoryPart(path))) {
    throw PlatformError(FormatText(
        Text850("no existe el directorio del historial {1}"),
        {files.HostPathText(TypedSpelling(context, DirectoryPart(path), {settings.historyPath}))}));
  }
  return path;
}

// The console line shown in white before each kind of output is written.
std::string_view ConsoleLine(OutputKind kind, ReportFormat format) {
  // An empty result means the kind has no line of its own, and WriteOutput tests for that.
  switch (kind) {
    case OutputKind::kReport:
      return format == ReportFormat::kHtml ? Text850(" Generando informe HTML ...")
                                           : Text850(" Generando informe...");
    case OutputKind::kCensusCsv:
      return Text850(" Generando CSV...");
    case OutputKind::kHistory:
      return Text850(" Actualizando historial...");
    case OutputKind::kStarMapPicture:
      return Text850(" Dibujando el mapa...");
    case OutputKind::kTurnPage:
      return Text850(" Preparando la página web...");
    case OutputKind::kStandingsPage:
    case OutputKind::kArchiveIndex:
    case OutputKind::kNeighbourPage:
      return "";
  }
  return "";
}

// A first reservation of 524,288 bytes, not a limit: a longer page still fits, at the cost of the
// string growing.
constexpr std::size_t kStandingsPageRoom = 512 * 1024;

// Lines collected into one text, each ended in CR LF.
class TextCollector final : public ReportFileWriter {
 public:
  void WriteLine(std::string_view line) override {
    text.append(line);
    text.append("\r\n");
  }
  // Nothing to put in place: the lines live only in `text`, which PageText moves out afterwards.
  void Commit() override {}
  std::string text;
};

}  // namespace

// A text that is not empty must end in CR LF, because its last two bytes are cut unseen: the 6
// bytes of "a", CR LF, "b", CR LF go out as the first 4, and WriteLine ends them. An empty text
// writes nothing, where a call to WriteLine would leave a lone line end.
void WriteWholeLines(std::string_view text, ReportFileWriter& file) {
  // The writer puts back the last line end.
  if (!text.empty()) file.WriteLine(text.substr(0, text.size() - 2));
}

std::string OutputKindName(OutputKind kind) {
  switch (kind) {
    case OutputKind::kReport:
      return std::string(Text850("el informe"));
    case OutputKind::kCensusCsv:
      return std::string(Text850("el CSV del recuento"));
    case OutputKind::kHistory:
      return std::string(Text850("el historial"));
    case OutputKind::kStarMapPicture:
      return std::string(Text850("el dibujo del mapa"));
    case OutputKind::kStandingsPage:
      return std::string(Text850("la página web"));
    case OutputKind::kTurnPage:
      return std::string(Text850("la página web del turno"));
    case OutputKind::kArchiveIndex:
      return std::string(Text850("el índice de los turnos"));
    case OutputKind::kNeighbourPage:
      return std::string(Text850("la página web de otro turno"));
  }
  return "";
}

// Gives the first output of the kind, or null when none is planned. The pointer goes into
// `outputs`, so adding to that list may invalidate it.
const PlannedOutput* OutputPlan::Find(OutputKind kind) const {
  for (const PlannedOutput& output : outputs) {
    if (output.kind == kind) return &output;
  }
  return nullptr;
}

std::vector<std::string> OutputPlan::Paths() const {
  std::vector<std::string> paths;
  for (const PlannedOutput& output : outputs) paths.push_back(output.path);
  return paths;
}

// Leaves `archive` unset and plans no turn page, index or neighbour page. Derived names may
// collide, as a report called MAPA.SVG does with the picture; the plan then holds the path twice,
// and CheckOutputsReplaceNoInput is what refuses it.
OutputPlan PlanOutputs(RunContext& context, const RunSettings& settings) {
  OutputPlan plan;
  const std::string report = ResolveReportPath(context, settings);
  plan.outputs.push_back({OutputKind::kReport, report});
  if (settings.writeCensusCsv) {
    plan.outputs.push_back({OutputKind::kCensusCsv, ReportSiblingName(report, "CSV")});
  }
  if (!TrimSpaces(settings.historyPath).empty()) {
    plan.outputs.push_back({OutputKind::kHistory, ResolveHistoryPath(context, settings)});
  }
  if (settings.drawStarMap) {
    plan.outputs.push_back({OutputKind::kStarMapPicture, ReportSiblingName(report, "SVG")});
  }
  if (settings.writeStandingsPage) {
    plan.outputs.push_back({OutputKind::kStandingsPage, ReportSiblingName(report, "HTML")});
  }
  return plan;
}

// The links are taken from plan.archive as it stands at the first call; a change to the archive
// after that does not reach the stored text.
const std::string& OutputSources::PageText() {
  if (!pageText) {
    const PageLinks links =
        plan.archive ? TurnPageLinks(plan.archive->pageName, plan.archive->turns, input.census.turn)
                     : PageLinks{};
    // A turn's page shows the turns up to its own: rerun later, it is the page it was.
    const PastTurns& all = history.otherTurns;
    // lower_bound stops at the first turn not below this one, so with turns 3, 5, 7 and 9 in the
    // history and a census of turn 7 the copy holds 3 and 5. Turn 7 itself comes from ThisTurn.
    // Being a copy, it can be moved on while the scanned history stays whole.
    PastTurns before(all.begin(), all.lower_bound(input.census.turn));
    TextCollector page;
    // Room for the largest game's page at once: grown by doubling, its copies cost a tenth of
    // the page.
    page.text.reserve(kStandingsPageRoom);
    WriteStandingsPage(input, MakePageFigures(input, std::move(before), ThisTurn()), links, page);
    pageText = std::move(page.text);
  }
  return *pageText;
}

const TurnFigures& OutputSources::ThisTurn() {
  if (!thisTurn) thisTurn = ThisTurnFigures(input);
  return *thisTurn;
}

// The CSV and the history share these rows, so whichever is written first builds them and a run
// with only one of them works the same.
const std::vector<std::string>& OutputSources::CensusRows() {
  if (!censusRows) censusRows = BuildCensusCsvRows(input);
  return *censusRows;
}

void WriteOutput(const PlannedOutput& output, OutputSources& sources,
                 const std::function<ReportFileWriter&()>& open) {
  const ReportInput& input = sources.input;
  Console& console = sources.console;
  // The standings page is silent when there is an archive, since the turn page has a line of its
  // own. Without an archive ConsoleLine still returns empty for it, so the second condition lets
  // it in and the turn page's line is borrowed.
  if (const std::string_view line = ConsoleLine(output.kind, input.settings.reportFormat);
      !line.empty() || (output.kind == OutputKind::kStandingsPage && !sources.plan.archive)) {
    console.SetForeground(kWhite);
    // Without an archive the page says the turn page's line itself.
    console.WriteLine(line.empty() ? ConsoleLine(OutputKind::kTurnPage, input.settings.reportFormat)
                                   : line);
  }
  switch (output.kind) {
    case OutputKind::kReport:
      switch (input.settings.reportFormat) {
        case ReportFormat::kText:
          // `open()` is an argument here, so the file is opened before the report writer starts,
          // unlike the HTML case below.
          WriteTextReport(input, open(), console);
          return;
        case ReportFormat::kHtml:
          // The console table is complete before the page's file is created.
          ShowCensusTable(input, console);
          // The capture calls `open` once, while the lambda is made, and keeps the reference for
          // every line. Called in the body, it would run again for each line.
          EmitHtmlPage(input, [&file = open()](std::string_view line) { file.WriteLine(line); });
          return;
      }
      return;
    case OutputKind::kCensusCsv:
      WriteCensusCsv(sources.CensusRows(), open());
      return;
    case OutputKind::kHistory:
      // `open` is passed on uncalled, which leaves the moment of opening to WriteCensusHistory;
      // the index and neighbour pages below do likewise.
      WriteCensusHistory(sources.history, sources.context.fileSystem, input.census.turn,
                         sources.CensusRows(), output.path, open);
      return;
    case OutputKind::kStarMapPicture:
      WriteStarMapPicture(input, open());
      return;
    case OutputKind::kTurnPage:
    case OutputKind::kStandingsPage:
      // The history's other turns; this turn's figures come from the census itself.
      WriteWholeLines(sources.PageText(), open());
      return;
    case OutputKind::kArchiveIndex:
      WriteArchiveIndex(sources, output.path, open);
      return;
    case OutputKind::kNeighbourPage:
      WriteNeighbourPage(output, sources, open);
      return;
  }
}

}  // namespace quorbix

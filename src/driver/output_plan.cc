#include "driver/output_plan.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/text_helpers.h"
#include "report/census_csv.h"
#include "report/html_report.h"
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
    path = DirectoryPart(path) + HtmlReportName(path);
  }
  const std::string reportDirectory = DirectoryPart(path);
  if (!context.fileSystem.DirectoryExists(reportDirectory)) {
    context.diagnostics.Report("no existe el directorio del informe " +
                               context.fileSystem.HostPathText(reportDirectory));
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
    throw PlatformError(files.HostPathText(path) +
                        Cp850(": el historial no nombra un archivo").str());
  }
  if (!files.DirectoryExists(DirectoryPart(path))) {
    throw PlatformError(files.HostPathText(DirectoryPart(path)) +
                        Cp850(": no existe el directorio del historial").str());
  }
  return path;
}

constexpr auto kStandingsPageLine = Cp850(" Preparando la página web...");

// The console line shown in white before each kind of output is written.
std::string_view ConsoleLine(OutputKind kind, ReportFormat format) {
  switch (kind) {
    case OutputKind::kReport:
      return format == ReportFormat::kHtml ? " Generando informe HTML ..."
                                           : " Generando informe...";
    case OutputKind::kCensusCsv:
      return " Generando CSV...";
    case OutputKind::kHistory:
      return " Actualizando historial...";
    case OutputKind::kStarMapPicture:
      return " Dibujando el mapa...";
    case OutputKind::kTurnPage:
      return kStandingsPageLine;
    case OutputKind::kStandingsPage:
    case OutputKind::kArchiveIndex:
    case OutputKind::kNeighbourPage:
      return "";
  }
  return "";
}

// The size of the archived page at `path`, read back from a folder others may write, when it
// may be taken as one of this program's; otherwise nullopt, with `why` (CP850).
std::optional<std::uint64_t> AcceptedPageSize(FileSystem& files, const std::string& path,
                                              std::string& why) {
  const std::optional<EntryFacts> facts = files.FactsOf(path);
  if (!facts) {
    why = "ya no existe";
  } else if (!facts->ordinaryFile) {
    why = "no es un archivo normal (un enlace, un directorio...)";
  } else if (!facts->ownedByUser) {
    why = "es de otro usuario";
  } else if (facts->size > kMaxArchivedPageSize) {
    why = Cp850("mide más de ").str() + NumberText(kMaxArchivedPageSize / (1024 * 1024)) + " MiB";
  } else {
    return facts->size;
  }
  return std::nullopt;
}

void WarnOfPageLeftAlone(RunContext& context, const std::string& path, const std::string& why) {
  context.diagnostics.Report(Cp850("no se renuevan los enlaces de ").str() +
                             context.fileSystem.HostPathText(path) + ": " + why +
                             Cp850("; se deja como está").str());
}

// The whole text of the page at `path`, which RefusedPage took, or nullopt (with a warning)
// when it cannot be read as one.
std::optional<std::string> ReadBackPage(RunContext& context, const std::string& path,
                                        std::uint64_t size) {
  try {
    const std::unique_ptr<RecordFileReader> reader =
        context.fileSystem.OpenRecordFile(path, kMaxArchivedPageSize);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    const std::size_t read =
        reader->ReadSome(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    if (read > size) {
      WarnOfPageLeftAlone(context, path, Cp850("cambió mientras se leía").str());
      return std::nullopt;
    }
    text.resize(read);
    return text;
  } catch (const PlatformError& error) {
    WarnOfPageLeftAlone(context, path, error.what());
  } catch (const LimitExceeded& error) {
    WarnOfPageLeftAlone(context, path, error.what());
  }
  return std::nullopt;
}

// Whether the file at `path` holds exactly `lines`, each ended in CR LF: such a file is left as
// it is. Only a file of the user's, no larger than a page may be, is read to tell.
bool HoldsLines(RunContext& context, const std::string& path,
                const std::vector<std::string>& lines) {
  std::uint64_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  const std::optional<EntryFacts> facts = context.fileSystem.FactsOf(path);
  if (!facts || !facts->ordinaryFile || !facts->ownedByUser || facts->size != size) return false;
  std::string expected;
  expected.reserve(size);
  for (const std::string& line : lines) expected += line + "\r\n";
  try {
    const std::unique_ptr<RecordFileReader> reader =
        context.fileSystem.OpenRecordFile(path, kMaxArchivedPageSize);
    std::string text(size + 1, '\0');
    const std::size_t read =
        reader->ReadSome(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    text.resize(read);
    return text == expected;
  } catch (const PlatformError&) {
    return false;
  } catch (const LimitExceeded&) {
    return false;
  }
}

void WriteLines(const std::vector<std::string>& lines, ReportFileWriter& file) {
  for (const std::string& line : lines) file.WriteLine(line);
}

constexpr std::size_t kStandingsPageRoom = 512 * 1024;

// Lines collected into one text, each ended in CR LF.
class TextCollector final : public ReportFileWriter {
 public:
  void WriteLine(std::string_view line) override {
    text.append(line);
    text.append("\r\n");
  }
  void Commit() override {}
  std::string text;
};

// Writes `text`, whole lines ended in CR LF, at once: the writer puts back the last line end.
void WriteText(std::string_view text, ReportFileWriter& file) {
  if (!text.empty()) file.WriteLine(text.substr(0, text.size() - 2));
}

// The figures of every turn kept, this one's from the census: what the index shows.
PastTurns ArchivedFigures(const OutputSources& sources) {
  PastTurns figures = sources.history.otherTurns;
  figures[sources.input.census.turn] = ThisTurnFigures(sources.input);
  return figures;
}

void WriteNeighbourPage(const PlannedOutput& output, OutputSources& sources,
                        const std::function<ReportFileWriter&()>& open) {
  RunContext& context = sources.context;
  const PageArchive& archive = *sources.plan.archive;
  std::string why;
  const std::optional<std::uint64_t> size = AcceptedPageSize(context.fileSystem, output.path, why);
  if (!size) {
    WarnOfPageLeftAlone(context, output.path, why);
    return;
  }
  const std::optional<std::string> text = ReadBackPage(context, output.path, *size);
  if (!text) return;
  const std::optional<std::vector<std::string>> lines = RelinkedPage(
      *text, archive.pageName,
      StandingsNavigationLine(TurnPageLinks(archive.pageName, archive.turns, output.turn)), why);
  if (!lines) {
    WarnOfPageLeftAlone(context, output.path, why);
    return;
  }
  std::string relinked;
  for (const std::string& line : *lines) relinked += line + "\r\n";
  if (relinked != *text) WriteLines(*lines, open());
}

}  // namespace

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

void PlanPageArchive(RunContext& context, OutputPlan& plan, std::int16_t turn) {
  const auto latest = std::find_if(plan.outputs.begin(), plan.outputs.end(), [](const auto& o) {
    return o.kind == OutputKind::kStandingsPage;
  });
  if (latest == plan.outputs.end()) return;
  PageArchive archive{DirectoryPart(latest->path), FileNamePart(latest->path), {}};
  const std::optional<std::string> page = TurnPageName(archive.pageName, turn);
  if (!page) {
    context.diagnostics.Report(Cp850("el turno ").str() + NumberText(turn) +
                               Cp850(" no se archiva (solo los turnos 0 a ").str() +
                               NumberText(kHighestArchivedTurn) + "): se escribe " +
                               archive.pageName + " sola");
    return;
  }
  for (const std::string& name : context.fileSystem.NamesIn(archive.folder)) {
    if (const std::optional<std::int16_t> kept = TurnOfPageName(archive.pageName, name))
      archive.turns.insert(*kept);
  }
  archive.turns.insert(turn);
  const auto at = archive.turns.find(turn);
  const bool isLatest = std::next(at) == archive.turns.end();
  std::vector<PlannedOutput> pages = {{OutputKind::kTurnPage, archive.folder + *page}};
  if (isLatest) pages.push_back(*latest);
  pages.push_back({OutputKind::kArchiveIndex, archive.folder + ArchiveIndexName(archive.pageName)});
  // The turns either side keep links to this one; their pages are rewritten only when their
  // links change, and read back only when they look like this program's files.
  for (const auto neighbour : {at == archive.turns.begin() ? at : std::prev(at), std::next(at)}) {
    if (neighbour == archive.turns.end() || neighbour == at) continue;
    const std::string path = archive.folder + *TurnPageName(archive.pageName, *neighbour);
    if (std::string why; !AcceptedPageSize(context.fileSystem, path, why)) {
      WarnOfPageLeftAlone(context, path, why);
      continue;
    }
    pages.push_back({OutputKind::kNeighbourPage, path, *neighbour});
  }
  const auto where = plan.outputs.erase(latest);
  plan.outputs.insert(where, pages.begin(), pages.end());
  plan.archive = std::move(archive);
}

const std::string& OutputSources::PageText() {
  if (!pageText) {
    const PageLinks links =
        plan.archive ? TurnPageLinks(plan.archive->pageName, plan.archive->turns, input.census.turn)
                     : PageLinks{};
    // A turn's page shows the turns up to its own: rerun later, it is the page it was.
    const PastTurns& all = history.otherTurns;
    const PastTurns before(all.begin(), all.lower_bound(input.census.turn));
    TextCollector page;
    // Room for the largest game's page at once: grown by doubling, its copies cost a tenth of
    // the page.
    page.text.reserve(kStandingsPageRoom);
    WriteStandingsPage(input, before, links, page);
    pageText = std::move(page.text);
  }
  return *pageText;
}

const std::vector<std::string>& OutputSources::CensusRows() {
  if (!censusRows) censusRows = BuildCensusCsvRows(input);
  return *censusRows;
}

void WriteOutput(const PlannedOutput& output, OutputSources& sources,
                 const std::function<ReportFileWriter&()>& open) {
  const ReportInput& input = sources.input;
  Console& console = sources.console;
  if (const std::string_view line = ConsoleLine(output.kind, input.settings.reportFormat);
      !line.empty() || (output.kind == OutputKind::kStandingsPage && !sources.plan.archive)) {
    console.SetForeground(kWhite);
    console.WriteLine(line.empty() ? std::string_view(kStandingsPageLine) : line);
  }
  switch (output.kind) {
    case OutputKind::kReport:
      switch (input.settings.reportFormat) {
        case ReportFormat::kText:
          WriteTextReport(input, open(), console);
          return;
        case ReportFormat::kHtml:
          // The console table is complete before the page's file is created.
          ShowCensusTable(input, console);
          EmitHtmlPage(input, [&file = open()](std::string_view line) { file.WriteLine(line); });
          return;
      }
      return;
    case OutputKind::kCensusCsv:
      WriteCensusCsv(sources.CensusRows(), open());
      return;
    case OutputKind::kHistory:
      WriteCensusHistory(sources.history, sources.context.fileSystem, input.census.turn,
                         sources.CensusRows(), output.path, open);
      return;
    case OutputKind::kStarMapPicture:
      WriteStarMapPicture(input, open());
      return;
    case OutputKind::kTurnPage:
    case OutputKind::kStandingsPage:
      // The history's other turns; this turn's figures come from the census itself.
      WriteText(sources.PageText(), open());
      return;
    case OutputKind::kArchiveIndex: {
      const std::vector<std::string> lines =
          BuildArchiveIndex(input.settings.gameName, sources.plan.archive->pageName,
                            sources.plan.archive->turns, ArchivedFigures(sources));
      if (!HoldsLines(sources.context, output.path, lines)) WriteLines(lines, open());
      return;
    }
    case OutputKind::kNeighbourPage:
      WriteNeighbourPage(output, sources, open);
      return;
  }
}

}  // namespace quorbix

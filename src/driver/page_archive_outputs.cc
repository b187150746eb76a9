#include "driver/page_archive_outputs.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "report/turn_archive.h"

namespace quorbix {

namespace {

// The size of the archived page at `path`, read back from a folder others may write, when it
// may be taken as one of this program's; otherwise nullopt, with `why` (CP850).
std::optional<std::uint64_t> AcceptedPageSize(FileSystem& files, const std::string& path,
                                              std::string& why) {
  const std::optional<EntryFacts> facts = files.FactsOf(path);
  if (!facts) {
    why = Text850("ya no existe");
  } else if (!facts->ordinaryFile) {
    why = Text850("no es un archivo normal (un enlace, un directorio...)");
  } else if (!facts->ownedByUser) {
    why = Text850("es de otro usuario");
  } else if (facts->size > kMaxArchivedPageSize) {
    why = FormatText(Text850("mide más de {1} MiB"),
                     {NumberText(kMaxArchivedPageSize / (1024 * 1024))});
  } else {
    return facts->size;
  }
  return std::nullopt;
}

void WarnOfPageLeftAlone(RunContext& context, const std::string& path, const std::string& why) {
  context.diagnostics.Report(
      FormatText(Text850("no se renuevan los enlaces de {1}: {2}; se deja como está"),
                 {context.fileSystem.HostPathText(path), why}));
}

// The whole text of the page at `path`, of `size` bytes when AcceptedPageSize took it, or nullopt
// (with a warning) when it cannot be read as one.
std::optional<std::string> ReadBackPage(RunContext& context, const std::string& path,
                                        std::uint64_t size) {
  try {
    const std::unique_ptr<RecordFileReader> reader =
        context.fileSystem.OpenRecordFile(path, kMaxArchivedPageSize);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    const std::size_t read =
        reader->ReadSome(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    if (read > size) {
      WarnOfPageLeftAlone(context, path, std::string(Text850("cambió mientras se leía")));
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

// Whether the file at `path` holds exactly `text`: such a file is left as it is. Only a file of
// the user's, no larger than a page may be, is read to tell.
bool HoldsText(RunContext& context, const std::string& path, std::string_view text) {
  const std::optional<EntryFacts> facts = context.fileSystem.FactsOf(path);
  if (!facts || !facts->ordinaryFile || !facts->ownedByUser || facts->size != text.size())
    return false;
  try {
    const std::unique_ptr<RecordFileReader> reader =
        context.fileSystem.OpenRecordFile(path, kMaxArchivedPageSize);
    // One byte more than expected, so that a file grown since its size was taken differs.
    std::string held(text.size() + 1, '\0');
    const std::size_t read =
        reader->ReadSome(0, std::span(reinterpret_cast<std::uint8_t*>(held.data()), held.size()));
    return std::string_view(held).substr(0, read) == text;
  } catch (const PlatformError&) {
    return false;
  } catch (const LimitExceeded&) {
    return false;
  }
}

void WriteLines(const std::vector<std::string>& lines, ReportFileWriter& file) {
  for (const std::string& line : lines) file.WriteLine(line);
}

}  // namespace

void PlanPageArchive(RunContext& context, OutputPlan& plan, std::int16_t turn) {
  const auto latest = std::find_if(plan.outputs.begin(), plan.outputs.end(), [](const auto& o) {
    return o.kind == OutputKind::kStandingsPage;
  });
  if (latest == plan.outputs.end()) return;
  PageArchive archive{DirectoryPart(latest->path), FileNamePart(latest->path), {}};
  const std::optional<std::string> page = TurnPageName(archive.pageName, turn);
  if (!page) {
    context.diagnostics.Report(
        FormatText(Text850("el turno {1} no se archiva (solo los turnos 0 a {2}): se escribe {3} "
                           "sola"),
                   {NumberText(turn), NumberText(kHighestArchivedTurn), archive.pageName}));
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

void WriteArchiveIndex(OutputSources& sources, const std::string& path,
                       const std::function<ReportFileWriter&()>& open) {
  const std::string text = BuildArchiveIndex(
      sources.input.settings.gameName, sources.plan.archive->pageName, sources.plan.archive->turns,
      sources.history.otherTurns, sources.input.census.turn, sources.ThisTurn());
  if (!HoldsText(sources.context, path, text)) WriteWholeLines(text, open());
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

}  // namespace quorbix

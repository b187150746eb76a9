#include "platform/output_commit.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/cp850.h"
#include "base/message_catalogue.h"

namespace quorbix {

namespace {

// The record, little-endian throughout:
//
//   offset  size  field
//   0       8     "QRBCOMMT"
//   8       4     version, 2
//   12      4     flags: 1 when the commit is being taken back, no other bit
//   16      4     body length B
//   20      B     body
//   20+B    4     B again
//   24+B    8     FNV-1a 64-bit sum of bytes 0 to 24+B
//
// The body: a folder count, then for each folder its volume (8 bytes), its file number (8)
// and its path (a 4-byte length, then the bytes); an entry count, then for each entry its
// folder's index (4), its flags (1 byte: 1 it replaces a file, 2 durable, no other bit), then
// its target, temporary and backup names (each a 4-byte length and the bytes). The body is
// used up exactly, and nothing follows the sum. The record is only ever replaced whole (the
// host writes a new one under a temporary name and renames it into place), so that a record cut
// at any byte, or changed in any, is no record.
constexpr std::string_view kMagic = "QRBCOMMT";
constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kTrailerSize = 12;
constexpr std::uint32_t kUndoing = 1;
constexpr std::uint8_t kReplaces = 1;
constexpr std::uint8_t kDurable = 2;
// Far beyond any run's: a path of the host's longest, a name of a file system's longest.
constexpr std::uint32_t kMaxPathSize = 4096;
constexpr std::uint32_t kMaxNameSize = 1024;

std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t sum = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    sum ^= static_cast<unsigned char>(c);
    sum *= 0x100000001b3ULL;
  }
  return sum;
}

void Put(std::string& out, std::uint64_t value, int size) {
  for (int k = 0; k < size; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

void PutText(std::string& out, std::string_view text) {
  Put(out, text.size(), 4);
  out.append(text);
}

// Reads the body's fields in order; any read past its end makes it fail for good.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Number(int size) {
    if (bytes_.size() < static_cast<std::size_t>(size)) {
      failed_ = true;
      return 0;
    }
    std::uint64_t value = 0;
    for (int k = 0; k < size; ++k)
      value |= std::uint64_t{static_cast<unsigned char>(bytes_[static_cast<std::size_t>(k)])}
               << (8 * k);
    bytes_.remove_prefix(static_cast<std::size_t>(size));
    return value;
  }
  std::string Text(std::uint32_t limit) {
    const std::uint64_t size = Number(4);
    if (failed_ || size > limit || size > bytes_.size()) {
      failed_ = true;
      return {};
    }
    std::string text(bytes_.substr(0, static_cast<std::size_t>(size)));
    bytes_.remove_prefix(static_cast<std::size_t>(size));
    return text;
  }
  bool failed() const { return failed_; }
  bool done() const { return !failed_ && bytes_.empty(); }

 private:
  std::string_view bytes_;
  bool failed_ = false;
};

std::uint64_t NumberAt(std::string_view bytes, std::size_t offset, int size) {
  Reader reader(bytes.substr(offset, static_cast<std::size_t>(size)));
  return reader.Number(size);
}

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return fold(x) == fold(y);
  });
}

// A name in a folder, with no way out of it: no separator, no drive, not "." or "..".
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// What a record's folders are among those the run locked: the host's index of each, or
// nullopt for one this run has not locked.
std::vector<std::optional<std::size_t>> LockedIndices(CommitHost& host,
                                                      const CommitRecord& record) {
  const std::span<const CommitFolder> locked = host.Folders();
  std::vector<std::optional<std::size_t>> indices;
  for (const CommitFolder& folder : record.folders) {
    std::optional<std::size_t> found;
    for (std::size_t k = 0; k < locked.size(); ++k) {
      if (locked[k].identity == folder.identity) found = k;
    }
    indices.push_back(found);
  }
  return indices;
}

// Whether every entry names only files of the program's own pattern in its folder, each once.
bool NamesOnlyItsOwnFiles(CommitHost& host, const CommitRecord& record) {
  std::set<FileIdentity, bool (*)(const FileIdentity&, const FileIdentity&)> folders(
      [](const FileIdentity& a, const FileIdentity& b) {
        return std::pair(a.volume, a.file) < std::pair(b.volume, b.file);
      });
  for (const CommitFolder& folder : record.folders) {
    if (!folders.insert(folder.identity).second) return false;
  }
  std::set<std::pair<std::size_t, std::string>> names;
  for (const CommitEntry& entry : record.entries) {
    const bool own = entry.folder < record.folders.size() && IsPlainName(entry.target) &&
                     !host.IsTemporaryName(entry.target) && !host.IsBackupName(entry.target) &&
                     !SameLetters(entry.target.substr(0, 9), ".quorbix-") &&
                     host.IsTemporaryName(entry.temporary) &&
                     entry.backup == host.BackupNameOf(entry.temporary);
    if (!own) return false;
    std::string target = entry.target;
    for (char& c : target) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    if (!names.emplace(entry.folder, target).second ||
        !names.emplace(entry.folder, entry.temporary).second)
      return false;
  }
  return !record.entries.empty();
}

// Gives a target its old file back, or removes it when it had none.
void Restore(CommitHost& host, std::size_t folder, const CommitEntry& entry) {
  if (entry.replaces) {
    host.Rename(folder, entry.backup, entry.target);
  } else {
    host.Remove(folder, entry.target);
  }
}

// The host's index of each of the record's folders, and of each entry's folder.
struct Placed {
  std::vector<std::size_t> folders;
  std::vector<CommitEntry> entries;  // folder: the host's index
};

// The end of every commit: the backups go, then the copies of the record, then the record, so
// that a record is never left without the folders' copies that name its other folders.
void RemoveBackupsAndRecords(CommitHost& host, const Placed& placed) {
  for (const CommitEntry& entry : placed.entries) {
    if (entry.replaces) host.Remove(entry.folder, entry.backup);
  }
  for (std::size_t k = placed.folders.size(); k-- > 0;) {
    host.Remove(placed.folders[k], std::string(kCommitRecordName));
  }
}

bool AnyDurable(std::span<const CommitEntry> entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [](const CommitEntry& entry) { return entry.durable; });
}

void SyncFolders(CommitHost& host, const Placed& placed) {
  for (const std::size_t folder : placed.folders) host.SyncFolder(folder);
}

std::string Shown(CommitHost& host, const CommitRecord& record,
                  const std::vector<std::optional<std::size_t>>& locked, std::size_t folder,
                  std::string_view name) {
  if (folder < locked.size() && locked[folder]) return host.Shown(*locked[folder], name);
  const std::string& path = folder < record.folders.size() ? record.folders[folder].path : "?";
  return path + (path.find('\\') != std::string::npos ? "\\" : "/") + std::string(name);
}

// The line of one recorded file, as `target` with its new file `temporary` and the copy of the
// old one `backup` (none when it replaced nothing); `stillOld` says which the target is, if known.
std::string RecordedFileText(std::optional<bool> stillOld, const std::string& target,
                             const std::string& temporary, const std::string* backup) {
  if (backup != nullptr) {
    const std::string_view pattern =
        !stillOld   ? Text850("{1}: su archivo nuevo es {2} y la copia del antiguo, {3}")
        : *stillOld ? Text850(
                          "{1}, que aún es el antiguo: su archivo nuevo es {2} y la copia "
                          "del antiguo, {3}")
                    : Text850(
                          "{1}, que ya es el nuevo: su archivo nuevo es {2} y la copia del "
                          "antiguo, {3}");
    return FormatText(pattern, {target, temporary, *backup});
  }
  const std::string_view pattern =
      !stillOld   ? Text850("{1}: su archivo nuevo es {2} (no había antiguo)")
      : *stillOld ? Text850(
                        "{1}, que aún es el antiguo: su archivo nuevo es {2} (no había "
                        "antiguo)")
                  : Text850("{1}, que ya es el nuevo: su archivo nuevo es {2} (no había antiguo)");
  return FormatText(pattern, {target, temporary});
}

// What a record that cannot be carried out leaves, file by file, and how to settle it by hand.
void ExplainRecordedFiles(CommitHost& host, Diagnostics& diagnostics, const CommitRecord& record,
                          const std::vector<std::optional<std::size_t>>& locked, bool checked) {
  for (const CommitEntry& entry : record.entries) {
    const std::optional<bool> stillOld =
        checked ? std::optional<bool>(host.Exists(*locked[entry.folder], entry.temporary))
                : std::nullopt;
    diagnostics.Report(RecordedFileText(stillOld,
                                        Shown(host, record, locked, entry.folder, entry.target),
                                        entry.temporary, entry.replaces ? &entry.backup : nullptr));
  }
  diagnostics.Report(
      std::string(Text850("para dejarlo todo nuevo, renombra cada archivo nuevo que quede sobre el "
                          "suyo; para dejarlo todo como estaba, renombra cada copia sobre el suyo "
                          "y borra los archivos que no había; después borra el registro y lo que "
                          "sobre")));
}

[[noreturn]] void RefuseRecord(const std::string& shownRecord) {
  throw PlatformError(FormatText(Text850("{1}: un cambio quedó a medias y no se puede terminar "
                                         "sin ayuda (véanse las líneas anteriores)"),
                                 {shownRecord}));
}

// Carries out the commit `record` lists, its folders being the host's `placed.folders`.
void CarryOut(CommitHost& host, const Placed& placed, bool undoing) {
  if (undoing) {
    for (const CommitEntry& entry : placed.entries) {
      // A target whose temporary file is still there was never replaced.
      if (entry.replaces ? host.Exists(entry.folder, entry.backup)
                         : !host.Exists(entry.folder, entry.temporary))
        Restore(host, entry.folder, entry);
    }
    for (const CommitEntry& entry : placed.entries) host.Remove(entry.folder, entry.temporary);
  } else {
    for (const CommitEntry& entry : placed.entries) {
      if (host.Exists(entry.folder, entry.temporary))
        host.Rename(entry.folder, entry.temporary, entry.target);
    }
  }
  if (AnyDurable(placed.entries)) SyncFolders(host, placed);
  RemoveBackupsAndRecords(host, placed);
}

enum class Recovered { kNothing, kCompleted, kUndone };

// The record found in the host's folder `here`: checked whole, then carried out.
Recovered RecoverRecord(CommitHost& host, Diagnostics& diagnostics, std::size_t here) {
  const std::string shownRecord = host.Shown(here, kCommitRecordName);
  const RecordFile file = host.ReadRecord(here);
  switch (file.state) {
    case RecordFile::State::kAbsent:
      return Recovered::kNothing;
    case RecordFile::State::kForeign:
      diagnostics.Report(FormatText(
          Text850("{1}: registro de un cambio a medias que {2} (dueño: {3}); no se toca nada: "
                  "bórralo, o pide a su dueño que lo borre, si sabes que no lo dejó una ejecución "
                  "tuya cortada"),
          {shownRecord, file.problem, file.owner}));
      RefuseRecord(shownRecord);
    case RecordFile::State::kOwn:
      break;
  }
  std::optional<CommitRecord> record = DecodeCommitRecord(file.bytes);
  if (!record) {
    diagnostics.Report(FormatText(
        Text850("{1}: registro de un cambio a medias que no se puede leer entero; no se toca nada"),
        {shownRecord}));
    for (const std::string& name : host.Leftovers(here)) {
      diagnostics.Report(FormatText(
          host.IsTemporaryName(name) ? Text850("{1}: un archivo nuevo que no se puso en su sitio")
                                     : Text850("{1}: la copia de un archivo antiguo"),
          {host.Shown(here, name)}));
    }
    diagnostics.Report(std::string(Text850(
        "cada archivo nuevo o copia es de una de las salidas de esa carpeta (compáralos "
        "para saber de cuál): renombra los nuevos sobre las suyas para dejarlo todo nuevo, "
        "o las copias para dejarlo como estaba; después borra el registro y lo que sobre")));
    RefuseRecord(shownRecord);
  }
  const std::vector<std::optional<std::size_t>> locked = LockedIndices(host, *record);
  const bool allLocked = std::all_of(locked.begin(), locked.end(),
                                     [](const std::optional<std::size_t>& k) { return k; });
  const bool foundInItsFolder = std::find(locked.begin(), locked.end(), here) != locked.end();
  if (!NamesOnlyItsOwnFiles(host, *record) || !foundInItsFolder) {
    diagnostics.Report(FormatText(Text850("{1}: registro de un cambio a medias que nombra "
                                          "archivos que el programa no hizo; no se toca nada"),
                                  {shownRecord}));
    ExplainRecordedFiles(host, diagnostics, *record, locked, false);
    RefuseRecord(shownRecord);
  }
  if (!allLocked) {
    diagnostics.Report(FormatText(
        Text850("{1}: registro de un cambio a medias que nombra carpetas en las que esta "
                "ejecución no escribe; no se toca nada: ejecuta otra vez la orden cortada, con las "
                "mismas salidas, o arréglalo a mano"),
        {shownRecord}));
    ExplainRecordedFiles(host, diagnostics, *record, locked, false);
    RefuseRecord(shownRecord);
  }
  Placed placed;
  for (const std::optional<std::size_t>& k : locked) placed.folders.push_back(*k);
  for (CommitEntry entry : record->entries) {
    entry.folder = placed.folders[entry.folder];
    placed.entries.push_back(std::move(entry));
  }
  bool undoing = record->undoing;
  if (placed.folders.front() != here) {
    // A copy: the record itself, in the first folder, says whether the commit had begun.
    const RecordFile first = host.ReadRecord(placed.folders.front());
    if (first.state == RecordFile::State::kAbsent) {
      // Written before the record, so its commit never began: every output is the old one.
      host.Remove(here, std::string(kCommitRecordName));
      return Recovered::kNothing;
    }
    const std::optional<CommitRecord> original =
        first.state == RecordFile::State::kOwn ? DecodeCommitRecord(first.bytes) : std::nullopt;
    // A record that is not the run's own, or not whole, is told of when its folder's turn comes.
    if (!original) return Recovered::kNothing;
    if (original->folders != record->folders || original->entries != record->entries) {
      diagnostics.Report(FormatText(
          Text850("{1}: registro de un cambio a medias que no es copia del que hay en la primera "
                  "de sus carpetas; no se toca nada"),
          {shownRecord}));
      ExplainRecordedFiles(host, diagnostics, *record, locked, true);
      RefuseRecord(shownRecord);
    }
    undoing = original->undoing;
  }
  CarryOut(host, placed, undoing);
  return undoing ? Recovered::kUndone : Recovered::kCompleted;
}

}  // namespace

std::string EncodeCommitRecord(const CommitRecord& record) {
  std::string body;
  Put(body, record.folders.size(), 4);
  for (const CommitFolder& folder : record.folders) {
    Put(body, folder.identity.volume, 8);
    Put(body, folder.identity.file, 8);
    PutText(body, folder.path);
  }
  Put(body, record.entries.size(), 4);
  for (const CommitEntry& entry : record.entries) {
    Put(body, entry.folder, 4);
    Put(body, (entry.replaces ? kReplaces : 0) | (entry.durable ? kDurable : 0), 1);
    PutText(body, entry.target);
    PutText(body, entry.temporary);
    PutText(body, entry.backup);
  }
  std::string out(kMagic);
  Put(out, kVersion, 4);
  Put(out, record.undoing ? kUndoing : 0, 4);
  Put(out, body.size(), 4);
  out += body;
  Put(out, body.size(), 4);
  Put(out, Fnv1a(out), 8);
  return out;
}

std::optional<CommitRecord> DecodeCommitRecord(std::string_view bytes) {
  if (bytes.size() < kHeaderSize + kTrailerSize || bytes.substr(0, 8) != kMagic ||
      NumberAt(bytes, 8, 4) != kVersion)
    return std::nullopt;
  const std::uint64_t flags = NumberAt(bytes, 12, 4);
  const std::uint64_t bodySize = NumberAt(bytes, 16, 4);
  if (bodySize != bytes.size() - kHeaderSize - kTrailerSize || (flags & ~kUndoing) != 0)
    return std::nullopt;
  const std::size_t end = kHeaderSize + static_cast<std::size_t>(bodySize);
  if (NumberAt(bytes, end, 4) != bodySize ||
      NumberAt(bytes, end + 4, 8) != Fnv1a(bytes.substr(0, end + 4)))
    return std::nullopt;
  CommitRecord record;
  record.undoing = (flags & kUndoing) != 0;
  Reader body(bytes.substr(kHeaderSize, static_cast<std::size_t>(bodySize)));
  const std::uint64_t folders = body.Number(4);
  // Each folder takes 20 bytes at the least, each entry 17: a count beyond is no record's.
  if (folders > bodySize / 20) return std::nullopt;
  for (std::uint64_t k = 0; k < folders && !body.failed(); ++k) {
    CommitFolder folder;
    folder.identity.volume = body.Number(8);
    folder.identity.file = body.Number(8);
    folder.path = body.Text(kMaxPathSize);
    record.folders.push_back(std::move(folder));
  }
  const std::uint64_t entries = body.Number(4);
  if (entries > bodySize / 17) return std::nullopt;
  for (std::uint64_t k = 0; k < entries && !body.failed(); ++k) {
    CommitEntry entry;
    entry.folder = static_cast<std::size_t>(body.Number(4));
    const std::uint64_t flags = body.Number(1);
    if ((flags & ~std::uint64_t{kReplaces | kDurable}) != 0) return std::nullopt;
    entry.replaces = (flags & kReplaces) != 0;
    entry.durable = (flags & kDurable) != 0;
    entry.target = body.Text(kMaxNameSize);
    entry.temporary = body.Text(kMaxNameSize);
    entry.backup = body.Text(kMaxNameSize);
    record.entries.push_back(std::move(entry));
  }
  if (!body.done()) return std::nullopt;
  return record;
}

void CommitOutputs(CommitHost& host, std::span<const CommitEntry> entries) {
  if (entries.empty()) return;
  const bool durable = AnyDurable(entries);
  if (entries.size() == 1) {
    const CommitEntry& entry = entries[0];
    if (durable) host.SyncFile(entry.folder, entry.temporary);
    host.Rename(entry.folder, entry.temporary, entry.target);
    if (durable) host.SyncFolder(entry.folder);
    return;
  }
  // The record's folders: the first entry's, which holds the record, then the others'.
  Placed placed;
  CommitRecord record;
  const std::span<const CommitFolder> locked = host.Folders();
  for (const CommitEntry& entry : entries) {
    const auto at = std::find(placed.folders.begin(), placed.folders.end(), entry.folder);
    CommitEntry recorded = entry;
    recorded.folder = static_cast<std::size_t>(at - placed.folders.begin());
    if (at == placed.folders.end()) {
      placed.folders.push_back(entry.folder);
      record.folders.push_back(locked[entry.folder]);
    }
    record.entries.push_back(std::move(recorded));
    placed.entries.push_back(entry);
  }
  const std::string bytes = EncodeCommitRecord(record);
  record.undoing = true;
  const std::string undoing = EncodeCommitRecord(record);
  const std::size_t first = placed.folders.front();
  const std::string recordName(kCommitRecordName);
  try {
    for (const CommitEntry& entry : entries) {
      if (entry.durable) host.SyncFile(entry.folder, entry.temporary);
    }
    // The copies before the record: a record is never without them.
    for (std::size_t k = 1; k < placed.folders.size(); ++k)
      host.WriteRecord(placed.folders[k], bytes);
    host.WriteRecord(first, bytes);
    for (const CommitEntry& entry : entries) {
      if (entry.replaces) host.Backup(entry.folder, entry.target, entry.backup);
    }
    if (durable) {
      for (const std::size_t folder : placed.folders) host.SyncFile(folder, recordName);
      SyncFolders(host, placed);
    }
  } catch (const PlatformError& failure) {
    // The record first: while it is there it says "forward", and the temporary files must stay.
    host.Remove(first, recordName);
    if (host.Exists(first, recordName)) {
      throw CommitLeftUnfinished(
          FormatText(Text850("{1}; y no se pudo borrar el registro del cambio: la próxima "
                             "ejecución en la carpeta lo pone todo en su sitio"),
                     {failure.what()}));
    }
    RemoveBackupsAndRecords(host, placed);
    throw;
  }
  std::size_t renamed = 0;
  try {
    for (; renamed < entries.size(); ++renamed) {
      host.Rename(entries[renamed].folder, entries[renamed].temporary, entries[renamed].target);
    }
  } catch (const PlatformError& failure) {
    // Marked first, so that a run killed while taking the commit back is taken back by the
    // next run too, and not carried forward over the files already restored.
    // Flushed to the disk whatever the outputs: only then may a file be put back.
    try {
      host.WriteRecord(first, undoing);
    } catch (const PlatformError& mark) {
      // Unmarked, the record says "forward", and every file it needs for that stays.
      throw CommitLeftUnfinished(
          FormatText(Text850("{1}; y no se pudo marcar el registro para volver atrás ({2}): la "
                             "próxima ejecución en la carpeta lo pone todo en su sitio"),
                     {failure.what(), mark.what()}));
    }
    try {
      host.SyncFile(first, recordName);
      host.SyncFolder(first);
    } catch (const PlatformError& flush) {
      throw CommitLeftUnfinished(
          FormatText(Text850("{1}; y no se pudo guardar en el disco la marca para volver atrás "
                             "({2}): la próxima ejecución en la carpeta lo deshace"),
                     {failure.what(), flush.what()}));
    }
    try {
      for (std::size_t k = renamed; k-- > 0;) Restore(host, entries[k].folder, entries[k]);
    } catch (const PlatformError& undo) {
      throw CommitLeftUnfinished(
          FormatText(Text850("{1}; y no se pudo volver atrás: {2}; la próxima ejecución en la "
                             "carpeta lo deshace"),
                     {failure.what(), undo.what()}));
    }
    RemoveBackupsAndRecords(host, placed);
    throw;
  }
  if (durable) {
    // Every output is the new one now; a disk that cannot flush the names leaves the record to
    // say so to the next run, which finds nothing left to do.
    try {
      SyncFolders(host, placed);
    } catch (const PlatformError&) {
      return;
    }
  }
  RemoveBackupsAndRecords(host, placed);
}

void TidyFolders(CommitHost& host, Diagnostics& diagnostics) {
  const std::size_t count = host.Folders().size();
  for (std::size_t here = 0; here < count; ++here) {
    const std::string shown = host.ShownFolder(here);
    switch (RecoverRecord(host, diagnostics, here)) {
      case Recovered::kCompleted:
        diagnostics.Report(FormatText(Text850("se terminó de poner en su sitio la salida que otra "
                                              "ejecución dejó a medias en {1}"),
                                      {shown}));
        break;
      case Recovered::kUndone:
        diagnostics.Report(FormatText(
            Text850("se deshizo la salida que otra ejecución dejó a medias en {1}"), {shown}));
        break;
      case Recovered::kNothing:
        break;
    }
  }
  // Only once every record is carried out: until then, its files are what it needs.
  for (std::size_t here = 0; here < count; ++here) {
    for (const std::string& name : host.Leftovers(here)) host.Remove(here, name);
  }
}

}  // namespace quorbix

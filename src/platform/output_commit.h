// Putting a run's written outputs in place as one, on any host: the host gives the steps (a
// rename, a backup, a small record file, a flush to the disk), each in one of the folders the run
// has locked; this gives their order, the way back when one fails, the record's format and its
// checks, and the completion of a commit that a killed run left unfinished.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/diagnostics.h"
#include "platform/file_system.h"

namespace quorbix {

// The record's name in a folder: the same on every host.
inline constexpr std::string_view kCommitRecordName = ".quorbix-commit";
// The most of a record that is read: far more than the outputs of any run take.
inline constexpr std::size_t kMaxCommitRecordSize = 64 * 1024;

// A folder the run has locked: its path from the root (CP850, for the user and the record) and
// what it is, whatever names it.
struct CommitFolder {
  std::string path;
  FileIdentity identity;
  bool operator==(const CommitFolder&) const = default;
};

// One output written in full and closed, in folder `folder` (an index into the host's
// Folders(), or into a record's folders): the temporary file that becomes `target` and the
// name a backup of the old target takes (`replaces`: the target exists), all plain names in
// that folder. A `durable` output (the history, which nothing can make again) is flushed to the
// disk with the record and the folders before and after the renames.
struct CommitEntry {
  std::size_t folder = 0;
  std::string target;
  std::string temporary;
  std::string backup;
  bool replaces = false;
  bool durable = false;
  bool operator==(const CommitEntry&) const = default;
};

// What a record file is, as the host found it: absent, the run's own (a regular file of the
// user's with one name, not too large: its bytes), or anything else (`problem` says what, to
// follow "que" in a sentence, and `owner` whose it is).
struct RecordFile {
  enum class State { kAbsent, kOwn, kForeign };
  State state = State::kAbsent;
  std::string bytes;
  std::string problem;
  std::string owner;
};

// What the commit does to files, in the folders the run has locked. Each step but Remove
// throws PlatformError naming the file and why.
class CommitHost {
 public:
  virtual ~CommitHost() = default;
  // The folders this run has locked, each once.
  virtual std::span<const CommitFolder> Folders() = 0;
  // The names the host gives the program's temporary files, and the backup beside each.
  virtual bool IsTemporaryName(std::string_view name) = 0;
  virtual bool IsBackupName(std::string_view name) = 0;
  virtual std::string BackupNameOf(std::string_view temporary) = 0;
  // The folder, and `name` in it, as the user reads them (CP850).
  virtual std::string ShownFolder(std::size_t folder) = 0;
  virtual std::string Shown(std::size_t folder, std::string_view name) = 0;

  virtual bool Exists(std::size_t folder, const std::string& name) = 0;
  // Makes `backup` a second name of `target` (a hard link) or, where that fails, a copy.
  virtual void Backup(std::size_t folder, const std::string& target, const std::string& backup) = 0;
  // Renames `from` over `to` in one step.
  virtual void Rename(std::size_t folder, const std::string& from, const std::string& to) = 0;
  // Removes the file if it is there; a failure is let pass.
  virtual void Remove(std::size_t folder, const std::string& name) = 0;
  // Puts a record (kCommitRecordName) of `bytes` in the folder in one step, in place of any
  // file of that name: written whole under a temporary name, then renamed into place.
  virtual void WriteRecord(std::size_t folder, std::string_view bytes) = 0;
  // The record in the folder, opened without following a link and without waiting.
  virtual RecordFile ReadRecord(std::size_t folder) = 0;
  // Flushes a file's bytes, or a folder's names, to the disk.
  virtual void SyncFile(std::size_t folder, const std::string& name) = 0;
  virtual void SyncFolder(std::size_t folder) = 0;
  // The names of the program's temporary files and backups in the folder.
  virtual std::vector<std::string> Leftovers(std::size_t folder) = 0;
};

// A commit that stopped where the next run in its folders must finish it: the record and the
// files it needs stay (the temporary files are not removed).
class CommitLeftUnfinished : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

// Puts every entry in place. With more than one, a record lists them before the first rename
// (in the first entry's folder, with a copy in each other folder) and the old targets are
// backed up; once all are in place the backups and the records go. When a step fails, the
// targets already replaced get their old files back (or go, for new ones) and the failure is
// thrown; when that cannot be done, or the record cannot be marked for it, CommitLeftUnfinished.
// A single entry is one rename, atomic on its own.
void CommitOutputs(CommitHost& host, std::span<const CommitEntry> entries);

// Before anything else in the locked folders: a commit a killed run left unfinished there is
// carried out to its end (every output new), or undone when it was being undone (every output
// old), with a line on `diagnostics`; then the program's leftover files there are removed. A
// record that is not the run's own, cannot be read whole, or names anything but the program's
// own files in folders this run has locked touches nothing: lines on `diagnostics` say which
// files are which and how to settle by hand, and PlatformError is thrown.
void TidyFolders(CommitHost& host, Diagnostics& diagnostics);

// The record, decoded: its folders (the first holds the record, each other a copy), its entries
// (folder: an index into `folders`), and whether the commit was being undone.
struct CommitRecord {
  std::vector<CommitFolder> folders;
  std::vector<CommitEntry> entries;
  bool undoing = false;
};
std::string EncodeCommitRecord(const CommitRecord& record);
// nullopt unless `bytes` are one whole record, checksums and lengths agreeing.
std::optional<CommitRecord> DecodeCommitRecord(std::string_view bytes);

}  // namespace quorbix

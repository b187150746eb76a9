// Putting a run's written outputs in place as one, on any host: the host gives the steps (a
// rename, a backup, a small record file), this gives their order, the way back when one fails,
// and the completion of a commit that a killed run left unfinished.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorbix {

// One output written in full and closed: the temporary file that becomes `target`, and the
// name a backup of the old target takes (`replaces`: the target exists).
struct CommitEntry {
  std::string target;
  std::string temporary;
  std::string backup;
  bool replaces = false;
};

// What the commit does to files, in the host's own paths. Each step but Remove throws
// PlatformError naming the file and why.
class CommitHost {
 public:
  virtual ~CommitHost() = default;
  virtual bool Exists(const std::string& path) = 0;
  // Makes `backup` a second name of `target` (a hard link) or, where that fails, a copy.
  virtual void Backup(const std::string& target, const std::string& backup) = 0;
  // Renames `from` over `to` in one step.
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Removes the file if it is there; a failure is let pass.
  virtual void Remove(const std::string& path) = 0;
  // Creates the record file (a file of that name is replaced), or adds `bytes` at its end.
  virtual void WriteRecord(const std::string& path, std::string_view bytes) = 0;
  virtual void AppendRecord(const std::string& path, std::string_view bytes) = 0;
  // The record's bytes, or nullopt when there is none.
  virtual std::optional<std::string> ReadRecord(const std::string& path) = 0;
};

// Puts every entry in place. With more than one, a record at `recordPath` lists them before
// the first rename and the old targets are backed up; once all are in place the backups and the
// record go. When a step fails, the targets already replaced get their old files back (or go,
// for new ones), and the failure is thrown. A single entry is one rename, atomic on its own.
void CommitOutputs(CommitHost& host, const std::string& recordPath,
                   std::span<const CommitEntry> entries);

// The most of a record that is read: far more than the outputs of any run take.
inline constexpr std::size_t kMaxCommitRecordSize = 1024 * 1024;

enum class Recovery { kNone, kCompleted, kUndone };

// Finishes the commit whose record is at `recordPath`, left by a run that was killed: a
// complete record is carried out to its end (every output new), one that was being undone is
// undone (every output old), a record cut short (the run died while writing it, before any
// rename) is dropped. Throws PlatformError when a step fails; the record then stays.
Recovery RecoverCommit(CommitHost& host, const std::string& recordPath);

}  // namespace quorbix

#include "platform/output_commit.h"

#include <vector>

#include "base/cp850.h"
#include "platform/file_system.h"

namespace quorbix {

namespace {

// The record: a header, then for each entry its kind ("R" replaces an old file, "N" is new),
// temporary file, backup and target, each field ended by a NUL byte (no path holds one); "end"
// once it is whole, and "undo" after that when a failed commit is being taken back.
constexpr std::string_view kHeader = "quorbix commit 1";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kUndo = "undo";

void AddField(std::string& out, std::string_view field) {
  out.append(field);
  out.push_back('\0');
}

std::string Encode(std::span<const CommitEntry> entries) {
  std::string out;
  AddField(out, kHeader);
  for (const CommitEntry& entry : entries) {
    AddField(out, entry.replaces ? "R" : "N");
    AddField(out, entry.temporary);
    AddField(out, entry.backup);
    AddField(out, entry.target);
  }
  AddField(out, kEnd);
  return out;
}

struct DecodedRecord {
  std::vector<CommitEntry> entries;
  bool whole = false;
  bool undoing = false;
};

DecodedRecord Decode(std::string_view bytes) {
  std::vector<std::string> fields;
  for (std::size_t end; (end = bytes.find('\0')) != std::string_view::npos;) {
    fields.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  DecodedRecord record;
  if (fields.empty() || fields[0] != kHeader) return record;
  std::size_t at = 1;
  while (at + 4 <= fields.size() && (fields[at] == "R" || fields[at] == "N")) {
    record.entries.push_back(
        CommitEntry{fields[at + 3], fields[at + 1], fields[at + 2], fields[at] == "R"});
    at += 4;
  }
  record.whole = at < fields.size() && fields[at] == kEnd;
  record.undoing = record.whole && at + 1 < fields.size() && fields[at + 1] == kUndo;
  return record;
}

// Gives a target its old file back, or removes it when it had none.
void Restore(CommitHost& host, const CommitEntry& entry) {
  if (entry.replaces) {
    host.Rename(entry.backup, entry.target);
  } else {
    host.Remove(entry.target);
  }
}

void RemoveBackupsAndRecord(CommitHost& host, const std::string& recordPath,
                            std::span<const CommitEntry> entries) {
  for (const CommitEntry& entry : entries) {
    if (entry.replaces) host.Remove(entry.backup);
  }
  host.Remove(recordPath);
}

}  // namespace

void CommitOutputs(CommitHost& host, const std::string& recordPath,
                   std::span<const CommitEntry> entries) {
  if (entries.size() == 1) {
    host.Rename(entries[0].temporary, entries[0].target);
    return;
  }
  if (entries.empty()) return;
  try {
    host.WriteRecord(recordPath, Encode(entries));
    for (const CommitEntry& entry : entries) {
      if (entry.replaces) host.Backup(entry.target, entry.backup);
    }
  } catch (const PlatformError&) {
    RemoveBackupsAndRecord(host, recordPath, entries);
    throw;
  }
  std::size_t renamed = 0;
  try {
    for (; renamed < entries.size(); ++renamed) {
      host.Rename(entries[renamed].temporary, entries[renamed].target);
    }
  } catch (const PlatformError& failure) {
    // Marked first, so that a run killed while taking the commit back is taken back by the
    // next run too, and not carried forward over the files already restored.
    std::string problem;
    try {
      host.AppendRecord(recordPath, std::string(kUndo) + '\0');
      for (std::size_t k = 0; k < renamed; ++k) Restore(host, entries[k]);
    } catch (const PlatformError& undo) {
      // The record stays: the next run in the folder completes the commit.
      throw PlatformError(std::string(failure.what()) +
                          Cp850("; y no se pudo volver atrás: ").str() + undo.what());
    }
    RemoveBackupsAndRecord(host, recordPath, entries);
    throw;
  }
  RemoveBackupsAndRecord(host, recordPath, entries);
}

Recovery RecoverCommit(CommitHost& host, const std::string& recordPath) {
  const std::optional<std::string> bytes = host.ReadRecord(recordPath);
  if (!bytes) return Recovery::kNone;
  const DecodedRecord record = Decode(*bytes);
  Recovery done = Recovery::kUndone;
  if (!record.whole) {
    // Cut short before any rename: the old files are all in place; the backups made so far go.
  } else if (record.undoing) {
    for (const CommitEntry& entry : record.entries) {
      // A target whose temporary file is still there was never replaced.
      if (entry.replaces ? host.Exists(entry.backup) : !host.Exists(entry.temporary))
        Restore(host, entry);
      host.Remove(entry.temporary);
    }
  } else {
    for (const CommitEntry& entry : record.entries) {
      if (host.Exists(entry.temporary)) host.Rename(entry.temporary, entry.target);
    }
    done = Recovery::kCompleted;
  }
  RemoveBackupsAndRecord(host, recordPath, record.entries);
  return done;
}

}  // namespace quorbix

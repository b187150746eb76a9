// An in-memory DOS file system: the test double for the host file system. Paths compare
// without regard to the case of a to z, and "/" and "\" both separate, as on DOS; a file is
// reported under its stored name upper-cased. Directories are those added explicitly and every
// directory that holds a file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quorbix {

class MemoryFileSystem : public FileSystem {
 public:
  // Adds or replaces a file. `reportedName`, when given, is the name the file system reports
  // for it instead of its own (to model a host that spells a found name differently).
  void AddFile(std::string_view path, std::string contents, bool hidden = false,
               std::optional<std::string> reportedName = std::nullopt);
  void AddDirectory(std::string_view path);
  void RemoveFile(std::string_view path);
  // A file's modification time; every file added has time 0 until this sets another.
  void SetModificationTime(std::string_view path, std::int64_t time);

  bool HasFile(std::string_view path) const;
  // The contents of a file; throws when there is none.
  const std::string& Contents(std::string_view path) const;
  // Every file path, upper-cased with backslashes, in order.
  std::set<std::string> FilePaths() const;

  // Fault injection: the next report creation fails, or a report fails after this many lines.
  bool failReportCreation = false;
  std::optional<std::size_t> failReportAfterLines;
  // Paths whose opening fails although they exist.
  std::set<std::string> unreadablePaths;
  // Called with the key of every path about to be opened for reading, before it is looked up:
  // a test can change or remove the file there, as another process might between the
  // program's existence test and its read.
  std::function<void(const std::string& key)> onOpen;

  // Faults of the commit of a transaction (BeginOutputs), its steps counted from 1 (each write
  // of the record, backup, rename and removal is one): its rename number k fails; its step
  // number n fails (a removal that fails leaves its file, as the host lets such a failure
  // pass); or the run stops dead before its step n, as a killed process would, throwing Killed
  // (no std::exception, so that nothing on the way catches it) and leaving its files as they
  // are.
  std::optional<std::size_t> failCommitRename;
  std::optional<std::size_t> failCommitStep;
  std::optional<std::size_t> killBeforeCommitStep;
  struct Killed {};
  // Files (keys) that FactsOf shows to be symbolic links, or owned by another user.
  std::set<std::string> linkPaths;
  std::set<std::string> foreignPaths;
  // Folders (keys) whose lock another run holds: BeginOutputs there fails as after the wait.
  std::set<std::string> lockedFolders;

  std::optional<std::string> FindOrdinaryFile(std::string_view path) override;
  bool HiddenFileExists(std::string_view path) override;
  bool DirectoryExists(std::string_view path) override;
  std::optional<std::int64_t> ModificationTime(std::string_view path) override;
  // Two paths name the same file when their keys are equal.
  std::optional<FileIdentity> IdentityOf(std::string_view path) override;
  // The path as given: the memory file system has no other.
  std::string HostPathText(std::string_view path) override { return std::string(path); }
  // The last component of `path`; "." and ".." are not resolved, and give an empty name.
  std::string FolderName(std::string_view path) override;
  std::optional<EntryFacts> FactsOf(std::string_view path) override;
  std::vector<std::string> NamesIn(std::string_view path) override;
  std::unique_ptr<TextFileReader> OpenTextFile(std::string_view path) override;
  std::unique_ptr<RecordFileReader> OpenRecordFile(
      std::string_view path, std::uint64_t sizeLimit = kMaxInputFileSize) override;
  std::unique_ptr<ReportFileWriter> CreateReportFile(std::string_view path) override;
  // Refuses a name any file or folder bears, when asked and at Commit; onNewFileCommit, when
  // set, runs just before the check at Commit (a test can put a file there meanwhile).
  std::unique_ptr<ReportFileWriter> CreateNewFile(std::string_view path) override;
  std::function<void()> onNewFileCommit;
  // The outputs' temporary files, backups and commit record are hidden files beside them
  // (".QUORBIX-..."), so that a test sees what a killed run leaves.
  std::unique_ptr<OutputTransaction> BeginOutputs(std::span<const std::string> paths,
                                                  Diagnostics& diagnostics) override;
  // Its key: two paths are one file when their keys are equal.
  std::string ResolvedOutputPath(std::string_view path) override { return Key(path); }
  std::vector<std::string> OutputSettingsWarnings() override { return settingsWarnings; }
  std::vector<std::string> settingsWarnings;

  // The key a path is stored under: a to z upper-cased, "/" turned into "\", no trailing "\".
  static std::string Key(std::string_view path);

 private:
  struct File {
    std::string contents;
    bool hidden = false;
    std::optional<std::string> reportedName;
    std::int64_t modificationTime = 0;
  };
  const File* Find(std::string_view path) const;
  friend class MemoryCommitHost;
  friend class MemoryOutputTransaction;
  std::size_t temporaryCount_ = 0;
  std::set<std::string> heldFolders_;  // by this run's open transaction
  // Throws as a report's creation fails (see failReportCreation).
  void CheckReportCreation(std::string_view path);

  std::map<std::string, File> files_;
  std::set<std::string> directories_;
};

}  // namespace quorbix

// A run's outputs on a POSIX host, written beside their targets and put in place as one, each
// step relative to the folders the run locked.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/posix_charset.h"
#include "platform/file_system.h"
#include "platform/output_commit.h"

namespace quorbix {

// The commit's steps on the host's files, in folders given by their open file descriptors
// (held by the caller while this lives).
class PosixCommitHost final : public CommitHost {
 public:
  // `named`: each folder's host path as the run named it, for what the user reads.
  PosixCommitHost(std::vector<CommitFolder> folders, std::vector<std::string> named,
                  std::vector<int> folderFds, Cp850Conversion& conversion);

  std::span<const CommitFolder> Folders() override { return folders_; }
  bool IsTemporaryName(std::string_view name) override;
  bool IsBackupName(std::string_view name) override;
  std::string BackupNameOf(std::string_view temporary) override;
  std::string ShownFolder(std::size_t folder) override;
  std::string Shown(std::size_t folder, std::string_view name) override;
  bool Exists(std::size_t folder, const std::string& name) override;
  void Backup(std::size_t folder, const std::string& target, const std::string& backup) override;
  void Rename(std::size_t folder, const std::string& from, const std::string& to) override;
  void Remove(std::size_t folder, const std::string& name) override;
  void WriteRecord(std::size_t folder, std::string_view bytes) override;
  RecordFile ReadRecord(std::size_t folder) override;
  void SyncFile(std::size_t folder, const std::string& name) override;
  void SyncFolder(std::size_t folder) override;
  std::vector<std::string> Leftovers(std::size_t folder) override;

  // What the folder held besides the program's own files when Leftovers last listed it.
  const std::vector<std::string>& OtherNames(std::size_t folder) const { return others_[folder]; }
  // Whether a record was found there.
  bool RecordSeen(std::size_t folder) const { return recordSeen_[folder]; }

 private:
  std::string HostPath(std::size_t folder, const std::string& name) const;

  std::vector<CommitFolder> folders_;
  std::vector<std::string> named_;
  std::vector<int> fds_;
  Cp850Conversion& conversion_;
  std::vector<std::vector<std::string>> others_;
  std::vector<bool> recordSeen_;
};

// Told, once a folder's lock is taken, what the folder now holds (its names, or nullopt for
// "list it again"), so that what the run learnt of it before is taken anew.
using FolderRefresh =
    std::function<void(const std::string& folder, std::optional<std::vector<std::string>> names)>;

// What BeginOutputs does on a POSIX host (see FileSystem). `hostPaths` are the outputs as
// mapped; the writers are opened as CreateReportFile's are, with `mode` for new files.
std::unique_ptr<OutputTransaction> BeginPosixOutputs(std::span<const std::string> hostPaths,
                                                     mode_t mode, Cp850Conversion& conversion,
                                                     Diagnostics& diagnostics,
                                                     const FolderRefresh& refresh);

}  // namespace quorbix

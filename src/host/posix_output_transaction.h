// A run's outputs on a POSIX host, written beside their targets and put in place as one.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/posix_charset.h"
#include "host/posix_folder_lock.h"
#include "host/posix_report_writer.h"
#include "platform/file_system.h"
#include "platform/output_commit.h"

namespace quorbix {

// The record of a commit of several outputs, in the folder of the first.
inline constexpr std::string_view kCommitRecordName = ".quorbix-commit";

// The commit's steps on the host's files.
class PosixCommitHost final : public CommitHost {
 public:
  bool Exists(const std::string& path) override;
  void Backup(const std::string& target, const std::string& backup) override;
  void Rename(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  void WriteRecord(const std::string& path, std::string_view bytes) override;
  void AppendRecord(const std::string& path, std::string_view bytes) override;
  std::optional<std::string> ReadRecord(const std::string& path) override;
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

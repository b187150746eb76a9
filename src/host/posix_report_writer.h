// A report written to a POSIX file system: into a temporary file beside the target, renamed
// over it on Commit, so that a run that fails midway leaves any old report as it was.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace quorbix {

// The names the program gives its own files in a folder it writes to: no run reports under a
// hidden name, so a file of these names is this program's, and one left by a killed run can be
// known and removed.
inline constexpr std::string_view kTemporaryPrefix = ".quorbix-report-";
inline constexpr std::string_view kBackupPrefix = ".quorbix-backup-";

// The folder part of a host path ("." for a bare name).
std::string DirectoryOf(const std::string& path);
// The last part of a host path.
std::string NameOf(const std::string& path);

// Whether `name` is one of the program's temporary files (the prefix, then six letters or
// digits), or the backup beside one (the backup prefix, then the same six).
bool IsTemporaryFileName(std::string_view name);
bool IsBackupFileName(std::string_view name);
std::string BackupNameOfTemporary(std::string_view temporary);

// Creates a temporary file of the program's pattern in the folder (`folderFd`, or the path
// `folder` when it is -1), without following a link or opening what is there: its descriptor
// (open for writing), its name in `name`; -1 and errno when it cannot.
int CreateTemporaryFile(int folderFd, const std::string& folder, std::string& name);

// The name of a user for a diagnostic: the account's name and number, or the number alone.
std::string UserName(uid_t user);

// The file a report path stands for, symbolic links followed to their final target, which
// need not exist (a dangling link's target is created, as a shell's ">" does); with the
// target's status when it exists. A link is followed only when it belongs to the user or to
// the owner of the folder that holds it, whether it is the last part of the path or a folder
// part; otherwise PlatformError naming the link and its owner.
struct ReportTarget {
  std::string path;
  std::optional<struct stat> status;
};
ReportTarget ResolveReportTarget(std::string hostPath);

// The statuses of folders, each taken once for the several targets of one look at a run's
// outputs, which mostly share their folders: moments apart, a second look would tell nothing new.
class FolderStatuses {
 public:
  // The folder's own status (a link not followed), or null when it cannot be taken.
  const struct stat* OwnStatus(const std::string& folder);
  // What the folder's path names, links followed; false when it cannot be taken (errno says
  // why).
  bool Status(const std::string& folder, struct stat& status);

 private:
  struct Known {
    std::string folder;
    std::optional<struct stat> status;
  };
  std::vector<Known> known_;
};

// As above, the folders' statuses taken from (and kept in) `folders`.
ReportTarget ResolveReportTarget(std::string hostPath, FolderStatuses& folders);

class PosixReportWriter : public ReportFileWriter {
 public:
  // A new report gets `mode` (0666 less the umask); a replaced one keeps its permission bits.
  // Throws PlatformError when the target is not an ordinary file, has no write permission for
  // its owner (whoever runs the program), or the temporary file cannot be made. The temporary
  // file is registered for removal by a signal; the room for it must be there. With a
  // `folderFd`, the file descriptor of the target's folder, the temporary file is made and
  // removed there, whatever the folder's path has become.
  PosixReportWriter(ReportTarget target, mode_t mode, int folderFd = -1);
  ~PosixReportWriter() override;
  PosixReportWriter(const PosixReportWriter&) = delete;
  PosixReportWriter& operator=(const PosixReportWriter&) = delete;

  void WriteLine(std::string_view text) override;
  void Finish() override;
  void Commit() override;

  const std::string& target() const { return target_; }
  const std::string& temporary() const { return temporary_; }
  // The temporary file's name in its folder.
  std::string temporaryName() const { return NameOf(temporary_); }
  bool replaces() const { return replaces_; }
  // A name for a backup of the target beside it, unique as the temporary file's is.
  std::string BackupName() const;
  // The temporary file has become the target by a rename made elsewhere: it is no longer
  // removed, by this writer nor by a signal.
  void PutInPlace();

 private:
  void Buffer(std::string_view text);
  void WriteLineNotFitting(std::string_view text);
  void Flush();
  void RemoveTemporary();
  void WriteOut(const char* bytes, std::size_t size);
  // `text` and then `end`, in as few calls to the system as it takes.
  void WriteOut(std::string_view text, std::string_view end);

  std::string target_;
  std::string temporary_;
  int folderFd_ = -1;  // the folder's, or -1: the temporary file is named by its path
  // The lines not yet written, CR LF after each: used_ bytes of the buffer.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int fd_ = -1;
  bool replaces_ = false;
  bool finished_ = false;  // written out and closed
  bool committed_ = false;
};

// A report on its own, outside a transaction: `hostPath` is the target (see ResolveReportTarget),
// and the writer makes room for its temporary file among those a signal removes.
std::unique_ptr<ReportFileWriter> CreatePosixReportFile(const std::string& hostPath, mode_t mode);

namespace testing_hooks {
// Called between creating the temporary file and registering it, for tests only; null in a run.
extern void (*afterTemporaryCreated)();
}  // namespace testing_hooks

}  // namespace quorbix

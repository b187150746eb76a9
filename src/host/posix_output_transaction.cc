#include "host/posix_output_transaction.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

#include "base/cp850.h"
#include "host/posix_error.h"
#include "host/posix_termination.h"

namespace quorbix {

namespace {

int OpenOrFail(const std::string& path, int flags, std::string_view what) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowSystemError(what, path, errno);
  return fd;
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      ThrowSystemError("no se puede escribir", path, error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (close(fd) != 0) ThrowSystemError("no se puede escribir", path, errno);
}

// A copy of `from` as the new file `to`, with its permission bits, for a file system without
// hard links.
void CopyFile(const std::string& from, const std::string& to) {
  const int in = OpenOrFail(from, O_RDONLY, "no se puede copiar");
  struct stat status;
  std::string bytes;
  char chunk[64 * 1024];
  ssize_t n = fstat(in, &status) == 0 ? 0 : -1;
  while (n >= 0 && (n = read(in, chunk, sizeof chunk)) != 0) {
    if (n > 0) bytes.append(chunk, static_cast<std::size_t>(n));
    if (n < 0 && errno == EINTR) n = 0;
  }
  const int error = errno;
  close(in);
  if (n < 0) ThrowSystemError("no se puede copiar", from, error);
  const int out = OpenOrFail(to, O_WRONLY | O_CREAT | O_EXCL, "no se puede crear la copia");
  fchmod(out, status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
  WriteAll(out, bytes, to);
}

// The folders' own files a killed run may have left: the record of a commit, temporary files
// and backups.
struct Leftovers {
  bool record = false;
  std::vector<std::string> files;
  std::vector<std::string> names;  // every other name in the folder
};

Leftovers FindLeftovers(const std::string& folder) {
  Leftovers found;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return found;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == kCommitRecordName) found.record = true;
    if (name.starts_with(kTemporaryPrefix) || name.starts_with(kBackupPrefix)) {
      found.files.push_back(folder + "/" + std::string(name));
    } else if (name != "." && name != ".." && name != kCommitRecordName) {
      found.names.emplace_back(name);
    }
  }
  closedir(listing);
  return found;
}

struct Folder {
  std::string path;
  dev_t device;
  ino_t inode;
};

class PosixOutputTransaction final : public OutputTransaction {
 public:
  PosixOutputTransaction(std::vector<ReportTarget> targets, std::vector<Folder> folders,
                         mode_t mode, Cp850Conversion& conversion, Diagnostics& diagnostics,
                         const FolderRefresh& refresh)
      : targets_(std::move(targets)), writers_(targets_.size()), mode_(mode) {
    const std::chrono::milliseconds wait = LockWaitFromEnvironment();
    for (const Folder& folder : folders) {
      const std::string shown = conversion.ToCp850(folder.path);
      locks_.push_back(std::make_unique<PosixFolderLock>(folder.path, shown, wait, diagnostics));
      refresh(folder.path, Tidy(folder.path, shown, diagnostics));
    }
    // Taken again under the lock: another run may have replaced or created a target while
    // this one waited.
    for (ReportTarget& target : targets_) target = ResolveReportTarget(std::move(target.path));
  }

  ~PosixOutputTransaction() override {
    // The writers remove their temporary files before the locks go.
    writers_.clear();
  }

  ReportFileWriter& Output(std::size_t k) override {
    if (!writers_.at(k)) writers_[k] = std::make_unique<PosixReportWriter>(targets_[k], mode_);
    return *writers_[k];
  }

  void Commit() override {
    std::vector<CommitEntry> entries;
    std::vector<PosixReportWriter*> opened;
    for (const std::unique_ptr<PosixReportWriter>& writer : writers_) {
      if (!writer) continue;
      writer->Finish();
      entries.push_back(CommitEntry{writer->target(), writer->temporary(), writer->BackupName(),
                                    writer->replaces()});
      opened.push_back(writer.get());
    }
    // A signal that comes meanwhile ends the process once the commit is done or undone.
    const TerminationSignalsHeld held;
    PosixCommitHost host;
    const std::string record =
        entries.empty() ? std::string()
                        : DirectoryOf(entries[0].target) + "/" + std::string(kCommitRecordName);
    CommitOutputs(host, record, entries);
    for (PosixReportWriter* writer : opened) writer->PutInPlace();
  }

 private:
  // Before anything else in a folder: a commit a killed run left unfinished is finished, then
  // the files such runs left are removed (no other run can be writing there now).
  // Returns the names the folder then holds, or nullopt when a recovery changed them.
  static std::optional<std::vector<std::string>> Tidy(const std::string& folder,
                                                      const std::string& shown,
                                                      Diagnostics& diagnostics) {
    Leftovers leftovers = FindLeftovers(folder);
    PosixCommitHost host;
    if (leftovers.record) {
      switch (RecoverCommit(host, folder + "/" + std::string(kCommitRecordName))) {
        case Recovery::kCompleted:
          diagnostics.Report(Cp850("se terminó de poner en su sitio la salida que otra "
                                   "ejecución dejó a medias en ")
                                 .str() +
                             shown);
          break;
        case Recovery::kUndone:
          diagnostics.Report(
              Cp850("se deshizo la salida que otra ejecución dejó a medias en ").str() + shown);
          break;
        case Recovery::kNone:
          break;
      }
    }
    for (const std::string& file : leftovers.files) host.Remove(file);
    if (leftovers.record) return std::nullopt;
    return std::move(leftovers.names);
  }

  std::vector<std::unique_ptr<PosixFolderLock>> locks_;  // the last to go
  std::vector<ReportTarget> targets_;
  std::vector<std::unique_ptr<PosixReportWriter>> writers_;
  mode_t mode_;
};

}  // namespace

bool PosixCommitHost::Exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

void PosixCommitHost::Backup(const std::string& target, const std::string& backup) {
  if (link(target.c_str(), backup.c_str()) == 0) return;
  CopyFile(target, backup);
}

void PosixCommitHost::Rename(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) ThrowSystemError("no se puede sustituir", to, errno);
}

void PosixCommitHost::Remove(const std::string& path) { unlink(path.c_str()); }

void PosixCommitHost::WriteRecord(const std::string& path, std::string_view bytes) {
  WriteAll(OpenOrFail(path, O_WRONLY | O_CREAT | O_TRUNC, "no se puede crear"), bytes, path);
}

void PosixCommitHost::AppendRecord(const std::string& path, std::string_view bytes) {
  WriteAll(OpenOrFail(path, O_WRONLY | O_APPEND, "no se puede escribir"), bytes, path);
}

std::optional<std::string> PosixCommitHost::ReadRecord(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) ThrowSystemError("no se puede leer", path, errno);
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || bytes.size() > kMaxCommitRecordSize) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

std::unique_ptr<OutputTransaction> BeginPosixOutputs(std::span<const std::string> hostPaths,
                                                     mode_t mode, Cp850Conversion& conversion,
                                                     Diagnostics& diagnostics,
                                                     const FolderRefresh& refresh) {
  std::vector<ReportTarget> targets;
  std::vector<Folder> folders;
  for (const std::string& path : hostPaths) {
    targets.push_back(ResolveReportTarget(path));
    const std::string folder = DirectoryOf(targets.back().path);
    struct stat status;
    if (stat(folder.c_str(), &status) != 0)
      ThrowSystemError("no se puede escribir en", folder, errno);
    folders.push_back(Folder{folder, status.st_dev, status.st_ino});
  }
  // One lock for each folder, however it is named, taken in one order by every run.
  const auto identity = [](const Folder& folder) {
    return std::make_tuple(folder.device, folder.inode);
  };
  std::sort(folders.begin(), folders.end(),
            [&](const Folder& a, const Folder& b) { return identity(a) < identity(b); });
  folders.erase(
      std::unique(folders.begin(), folders.end(),
                  [&](const Folder& a, const Folder& b) { return identity(a) == identity(b); }),
      folders.end());
  SizeTemporaryFiles(TemporaryFilesRegistered() + targets.size() + folders.size());
  // The folders that hold links to outputs elsewhere are looked at anew too.
  std::vector<std::string> linkFolders;
  for (std::size_t k = 0; k < hostPaths.size(); ++k) {
    if (targets[k].path != hostPaths[k]) linkFolders.push_back(DirectoryOf(hostPaths[k]));
  }
  auto transaction = std::make_unique<PosixOutputTransaction>(
      std::move(targets), std::move(folders), mode, conversion, diagnostics, refresh);
  for (const std::string& folder : linkFolders) refresh(folder, std::nullopt);
  return transaction;
}

}  // namespace quorbix

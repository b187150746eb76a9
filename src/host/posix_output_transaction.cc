/*
 * Replaces a group of output files together, so that a run killed or failing partway leaves
 * something a later run can tidy. BeginPosixOutputs resolves the targets and reduces their folders
 * to one each in a fixed order; the transaction then locks and opens those folders, tidies what
 * earlier runs left and resolves the targets again. Writers fill temporary files beside the
 * targets, and Commit hands their names to CommitOutputs, which works through the folder
 * operations of PosixCommitHost. Those operations use the held folder descriptors, so a folder
 * renamed meanwhile still receives its own files. Locks outlast descriptors, and descriptors
 * outlast writers.
 */
#include "host/posix_output_transaction.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <tuple>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "host/lock_wait.h"
#include "host/posix_error.h"
#include "host/posix_folder_lock.h"
#include "host/posix_report_writer.h"
#include "host/posix_termination.h"

namespace quorbix {

namespace {

// Takes over `fd` and closes it on success and on failure alike, so callers must not close it
// again. A short write is carried on: if 4 of 10 bytes go out, the loop writes the remaining 6.
// Empty input only closes.
void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved because close() may change errno before the message is made.
      const int error = errno;
      close(fd);
      ThrowSystemError(Text850("no se puede escribir"), path, error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // Some file systems report a delayed write error only at close, so its result counts as part of
  // the writing.
  if (close(fd) != 0) ThrowSystemError(Text850("no se puede escribir"), path, errno);
}

// A copy of `from` as the new file `to` in the folder, with its permission bits, for a file
// system without hard links.
void CopyFile(int folder, const std::string& from, const std::string& to,
              const std::string& shownFrom) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOFOLLOW refuses a symbolic link
  // instead of copying what it points to.
  const int in = openat(folder, from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) ThrowSystemError(Text850("no se puede copiar"), shownFrom, errno);
  struct stat status;
  std::string bytes;
  char chunk[64 * 1024];
  // `n` carries the outcome: 0 lets the loop start, -1 skips it and reaches the throw below.
  // Anything but a regular file takes the second way.
  ssize_t n = fstat(in, &status) == 0 && S_ISREG(status.st_mode) ? 0 : -1;
  while (n >= 0 && (n = read(in, chunk, sizeof chunk)) != 0) {
    if (n > 0) bytes.append(chunk, static_cast<std::size_t>(n));
    // An interrupted read is made to look like progress so that the loop condition tries again; 0
    // from read() itself has already ended the loop.
    if (n < 0 && errno == EINTR) n = 0;
  }
  const int error = errno;
  close(in);
  if (n < 0) ThrowSystemError(Text850("no se puede copiar"), shownFrom, error);
  // O_EXCL makes a taken name an error instead of overwriting it. Mode 0600 keeps the contents
  // private until the original's bits are set.
  const int out =
      openat(folder, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) ThrowSystemError(Text850("no se puede crear la copia de"), shownFrom, errno);
  // Set explicitly because the umask would trim a mode given to openat. The mask drops the file
  // type and the set-id and sticky bits: 0100644 gives 0644, 04755 gives 0755.
  fchmod(out, status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
  WriteAll(out, bytes, shownFrom);
}

// The folder as a path from the root: the current folder's path before a relative one.
std::string AbsolutePath(const std::string& folder) {
  // With /home/u as the current folder, "out" becomes /home/u/out and "." becomes /home/u. Parts
  // such as ".." are not resolved, and if getcwd fails the relative path is returned as it came.
  if (folder.starts_with('/')) return folder;
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return folder;
  return folder == "." ? std::string(here) : std::string(here) + "/" + folder;
}

// A folder as it was before waiting for its lock; device and inode tell whether the path still
// names the same one afterwards.
struct Folder {
  std::string path;
  dev_t device;
  ino_t inode;
};

FileIdentity IdentityOf(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

// An open folder, closed when this goes.
class FolderDescriptor {
 public:
  // Takes ownership of an open descriptor; the destructor closes it without a check, so pass only
  // one that opened successfully.
  explicit FolderDescriptor(int fd) : fd_(fd) {}
  ~FolderDescriptor() { close(fd_); }
  FolderDescriptor(const FolderDescriptor&) = delete;
  FolderDescriptor& operator=(const FolderDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Once constructed, it holds the lock on each target's folder until it is destroyed. Outputs are
// addressed by their index in the list of targets, and one never requested through Output leaves
// its target alone at Commit.
class PosixOutputTransaction final : public OutputTransaction {
 public:
  // Expects `folders` sorted and without duplicates, as BeginPosixOutputs leaves them. A throw
  // partway releases the locks and descriptors gathered so far, since each is already owned by a
  // member.
  PosixOutputTransaction(std::vector<ReportTarget> targets, std::vector<Folder> folders,
                         mode_t mode, Cp850Conversion& conversion, Diagnostics& diagnostics,
                         const FolderRefresh& refresh)
      : targets_(std::move(targets)),
        writers_(targets_.size()),
        durable_(targets_.size()),
        mode_(mode) {
    const std::chrono::milliseconds wait = LockWaitFromEnvironment();
    std::vector<CommitFolder> locked;
    std::vector<int> fds;
    for (const Folder& folder : folders) {
      const std::string shown = conversion.ToCp850(folder.path);
      locks_.push_back(std::make_unique<PosixFolderLock>(folder.path, shown, wait, diagnostics));
      // From here on the folder is this descriptor's, whatever its path names later.
      const int fd = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) ThrowSystemError(Text850("no se puede escribir en"), folder.path, errno);
      // Owned before the checks below, so that a throw from them closes it.
      folderFds_.push_back(std::make_unique<FolderDescriptor>(fd));
      struct stat status;
      // The path may have been pointed at another folder during the wait; the lock and the
      // descriptor would then not belong to the folder that was resolved.
      if (fstat(fd, &status) != 0 || status.st_dev != folder.device ||
          status.st_ino != folder.inode)
        ThrowPathError(Text850("no se puede escribir en"), folder.path,
                       std::string(Text850("la carpeta cambió mientras se esperaba el cerrojo")));
      locked.push_back(
          CommitFolder{conversion.ToCp850(AbsolutePath(folder.path)), IdentityOf(status)});
      fds.push_back(fd);
      paths_.push_back(folder.path);
    }
    // `paths_` is copied, not moved, because the refresh below still reads it.
    host_ =
        std::make_unique<PosixCommitHost>(std::move(locked), paths_, std::move(fds), conversion);
    // Comes before the targets are resolved again, so that the resolution sees the folders as the
    // tidying leaves them.
    TidyFolders(*host_, diagnostics);
    for (std::size_t k = 0; k < paths_.size(); ++k) {
      // The names gathered while tidying spare a second listing. They are withheld when a record
      // was met or the folder could not be listed, as they may then not match what the folder
      // holds.
      refresh(paths_[k], host_->RecordSeen(k)
                             ? std::nullopt
                             : std::optional<std::vector<std::string>>(host_->OtherNames(k)));
    }
    // Taken again under the lock: another run may have replaced or created a target while
    // this one waited, or a link may have been planted; each must still be in a locked folder.
    FolderStatuses folderStatuses;
    for (std::size_t k = 0; k < targets_.size(); ++k) {
      targets_[k] = ResolveReportTarget(std::move(targets_[k].path), folderStatuses);
      const std::string folder = DirectoryOf(targets_[k].path);
      struct stat status;
      if (!folderStatuses.Status(folder, status))
        ThrowSystemError(Text850("no se puede escribir en"), folder, errno);
      const std::span<const CommitFolder> all = host_->Folders();
      const auto found = std::find_if(all.begin(), all.end(), [&](const CommitFolder& f) {
        // Compared by identity, not path, since one folder can be reached under several names.
        return f.identity == IdentityOf(status);
      });
      if (found == all.end())
        ThrowPathError(Text850("no se puede escribir"), targets_[k].path,
                       std::string(Text850("su carpeta cambió mientras se esperaba el cerrojo")));
      // With locked folders A and B, a target in B gets index 1. The same index serves
      // `folderFds_`, `paths_` and the host's folders.
      folderOf_.push_back(static_cast<std::size_t>(found - all.begin()));
    }
  }

  ~PosixOutputTransaction() override {
    // The writers remove their temporary files before the folders and the locks go.
    writers_.clear();
  }

  // Creates the writer at the first request and returns the same one afterwards. An index out of
  // range throws std::out_of_range.
  ReportFileWriter& Output(std::size_t k) override {
    if (!writers_.at(k)) {
      writers_[k] =
          std::make_unique<PosixReportWriter>(targets_[k], mode_, folderFds_[folderOf_[k]]->get());
    }
    return *writers_[k];
  }

  // Only sets a flag that Commit reads, so it may come before or after Output but must precede
  // Commit.
  void KeepOnDisk(std::size_t k) override { durable_.at(k) = true; }

  void Commit() override {
    std::vector<CommitEntry> entries;
    std::vector<PosixReportWriter*> opened;
    for (std::size_t k = 0; k < writers_.size(); ++k) {
      PosixReportWriter* writer = writers_[k].get();
      if (writer == nullptr) continue;
      // All writers are finished before CommitOutputs runs, so a write error in the last output
      // still leaves every target untouched.
      writer->Finish();
      const std::string temporary = writer->temporaryName();
      // Entries skip unopened outputs, so their positions can differ from `k`: with outputs 0 and
      // 2 opened, entry 1 is output 2. The folder and the flag are therefore copied in here.
      entries.push_back(CommitEntry{folderOf_[k], NameOf(writer->target()), temporary,
                                    BackupNameOfTemporary(temporary), writer->replaces(),
                                    durable_[k]});
      opened.push_back(writer);
    }
    // A signal that comes meanwhile ends the process once the commit is done or undone.
    const TerminationSignalsHeld held;
    try {
      // Any exception other than CommitLeftUnfinished passes on without PutInPlace, so the writers
      // still remove their temporary files when they go.
      CommitOutputs(*host_, entries);
    } catch (const CommitLeftUnfinished&) {
      // What the next run needs to finish the commit stays.
      for (PosixReportWriter* writer : opened) writer->PutInPlace();
      throw;
    }
    for (PosixReportWriter* writer : opened) writer->PutInPlace();
  }

 private:
  std::vector<std::unique_ptr<PosixFolderLock>> locks_;  // the last to go
  // The owners of the descriptors; `host_` and the writers are given only the numbers, so these
  // must outlive both.
  std::vector<std::unique_ptr<FolderDescriptor>> folderFds_;
  std::vector<std::string> paths_;  // the locked folders', as the run named them
  std::unique_ptr<PosixCommitHost> host_;
  std::vector<ReportTarget> targets_;
  std::vector<std::size_t> folderOf_;  // each target's folder, an index into the host's
  // Null until Output is called for that index.
  std::vector<std::unique_ptr<PosixReportWriter>> writers_;
  std::vector<bool> durable_;
  mode_t mode_;
};

}  // namespace

// The three vectors run in parallel: index k means the same folder in each.
PosixCommitHost::PosixCommitHost(std::vector<CommitFolder> folders, std::vector<std::string> named,
                                 std::vector<int> folderFds, Cp850Conversion& conversion)
    : folders_(std::move(folders)),
      named_(std::move(named)),
      fds_(std::move(folderFds)),
      conversion_(conversion),
      others_(folders_.size()),
      recordSeen_(folders_.size()) {}

bool PosixCommitHost::IsTemporaryName(std::string_view name) { return IsTemporaryFileName(name); }

bool PosixCommitHost::IsBackupName(std::string_view name) { return IsBackupFileName(name); }

std::string PosixCommitHost::BackupNameOf(std::string_view temporary) {
  return BackupNameOfTemporary(temporary);
}

std::string PosixCommitHost::ShownFolder(std::size_t folder) {
  return conversion_.ToCp850(named_.at(folder));
}

std::string PosixCommitHost::Shown(std::size_t folder, std::string_view name) {
  return conversion_.ToCp850(HostPath(folder, std::string(name)));
}

// For messages and display, while file operations go by descriptor. "A.DAT" in "." stays "A.DAT",
// in "/tmp" becomes "/tmp/A.DAT" and in "/" becomes "/A.DAT".
std::string PosixCommitHost::HostPath(std::size_t folder, const std::string& name) const {
  const std::string& path = named_.at(folder);
  return path == "." ? name : path + (path.ends_with('/') ? "" : "/") + name;
}

// A symbolic link counts as existing even when it dangles. Any failure to look counts as absent.
bool PosixCommitHost::Exists(std::size_t folder, const std::string& name) {
  struct stat status;
  return fstatat(fds_.at(folder), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// A hard link keeps the old contents reachable when the target's name is later renamed over,
// without copying a byte. Any link failure falls back to the copy, which in turn refuses a
// `backup` name already taken.
void PosixCommitHost::Backup(std::size_t folder, const std::string& target,
                             const std::string& backup) {
  const int fd = fds_.at(folder);
  if (linkat(fd, target.c_str(), fd, backup.c_str(), 0) == 0) return;
  CopyFile(fd, target, backup, HostPath(folder, target));
}

void PosixCommitHost::Rename(std::size_t folder, const std::string& from, const std::string& to) {
  const int fd = fds_.at(folder);
  if (renameat(fd, from.c_str(), fd, to.c_str()) != 0)
    ThrowSystemError(Text850("no se puede sustituir"), HostPath(folder, to), errno);
}

// The result is ignored, so removing a name that is already gone is no error.
void PosixCommitHost::Remove(std::size_t folder, const std::string& name) {
  unlinkat(fds_.at(folder), name.c_str(), 0);
}

void PosixCommitHost::WriteRecord(std::size_t folder, std::string_view bytes) {
  const std::string name(kCommitRecordName);
  const std::string path = HostPath(folder, name);
  // Written whole under a temporary name, then renamed into place: a run killed meanwhile
  // leaves no record cut short, and what stood there (anyone's, of any kind) is never opened.
  std::string written;
  const int fd = CreateTemporaryFile(fds_.at(folder), named_.at(folder), written);
  if (fd < 0)
    ThrowCreateError(Text850("no se puede crear el registro en"), named_.at(folder), errno);
  try {
    WriteAll(fd, bytes, path);
  } catch (const PlatformError&) {
    // WriteAll has closed the descriptor by now; only the temporary name is left to remove.
    unlinkat(fds_.at(folder), written.c_str(), 0);
    throw;
  }
  if (renameat(fds_.at(folder), written.c_str(), fds_.at(folder), name.c_str()) != 0) {
    const int error = errno;
    unlinkat(fds_.at(folder), written.c_str(), 0);
    ThrowSystemError(Text850("no se puede crear"), path, error);
  }
}

// Leaves the default state when no record exists, and otherwise says whether it is this user's own
// or foreign, with a reason for the latter. Only an own record has its bytes read.
RecordFile PosixCommitHost::ReadRecord(std::size_t folder) {
  const std::string name(kCommitRecordName);
  const int dir = fds_.at(folder);
  RecordFile record;
  const int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return record;
  recordSeen_.at(folder) = true;
  // Foreign until every check below has passed, so each early way out reports the record as not
  // ours.
  record.state = RecordFile::State::kForeign;
  struct stat status;
  if (fd < 0) {
    // The open fails on a symbolic link because of O_NOFOLLOW; this second look, at the link
    // itself, finds its owner and the reason to show.
    const bool seen = fstatat(dir, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    record.owner = seen ? UserName(status.st_uid) : "?";
    record.problem =
        seen && S_ISLNK(status.st_mode) ? Text850("es un enlace") : Text850("no se puede leer");
    return record;
  }
  const bool known = fstat(fd, &status) == 0;
  record.owner = known ? UserName(status.st_uid) : "?";
  if (!known || !S_ISREG(status.st_mode)) {
    record.problem = Text850("no es un archivo normal");
  } else if (status.st_uid != geteuid()) {
    record.problem = Text850("no es de este usuario");
  } else if (status.st_nlink != 1) {
    record.problem = FormatText(Text850("tiene {1} nombres"), {std::to_string(status.st_nlink)});
  } else if (static_cast<std::uint64_t>(status.st_size) > kMaxCommitRecordSize) {
    record.problem = std::string(Text850("es más grande que ninguno de los suyos"));
  } else {
    record.state = RecordFile::State::kOwn;
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // The size is checked again while reading because the file can grow after fstat; at most one
      // chunk beyond the limit is kept.
      if (n <= 0 || record.bytes.size() > kMaxCommitRecordSize) break;
      record.bytes.append(chunk, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return record;
}

void PosixCommitHost::SyncFile(std::size_t folder, const std::string& name) {
  const std::string path = HostPath(folder, name);
  const int fd =
      openat(fds_.at(folder), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowSystemError(Text850("no se puede guardar en el disco"), path, errno);
  // Flushes the file's data whichever descriptor wrote it, so a read-only one opened afresh will
  // do.
  const int synced = fdatasync(fd);
  const int error = errno;
  close(fd);
  if (synced != 0) ThrowSystemError(Text850("no se puede guardar en el disco"), path, error);
}

// Flushing a file does not cover its entry in the folder, so renames need this step to last
// through a crash.
void PosixCommitHost::SyncFolder(std::size_t folder) {
  // Some file systems cannot flush a folder (EINVAL): their names are as safe as they get.
  if (fsync(fds_.at(folder)) != 0 && errno != EINVAL && errno != EROFS)
    ThrowSystemError(Text850("no se puede guardar en el disco"), named_.at(folder), errno);
}

// Returns the temporary and backup names found, and as a side effect replaces the folder's entry
// in `others_` with the remaining names, leaving out the commit record.
std::vector<std::string> PosixCommitHost::Leftovers(std::size_t folder) {
  std::vector<std::string> own;
  std::vector<std::string>& others = others_.at(folder);
  others.clear();
  // Opened anew through "." so that the listing has its own read position and closedir does not
  // close the descriptor held for the folder.
  const int fd = openat(fds_.at(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
  if (listing == nullptr) {
    // fdopendir takes over the descriptor only when it succeeds.
    if (fd >= 0) close(fd);
    recordSeen_.at(folder) = true;  // not listed: the folder is listed again later
    return own;
  }
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (IsTemporaryFileName(name) || IsBackupFileName(name)) {
      own.emplace_back(name);
    } else if (name != "." && name != ".." && name != kCommitRecordName) {
      others.emplace_back(name);
    }
  }
  closedir(listing);
  return own;
}

std::unique_ptr<OutputTransaction> BeginPosixOutputs(std::span<const std::string> hostPaths,
                                                     mode_t mode, Cp850Conversion& conversion,
                                                     Diagnostics& diagnostics,
                                                     const FolderRefresh& refresh) {
  std::vector<ReportTarget> targets;
  std::vector<Folder> folders;
  FolderStatuses folderStatuses;
  for (const std::string& path : hostPaths) {
    targets.push_back(ResolveReportTarget(path, folderStatuses));
    const std::string folder = DirectoryOf(targets.back().path);
    struct stat status;
    if (!folderStatuses.Status(folder, status))
      ThrowSystemError(Text850("no se puede escribir en"), folder, errno);
    folders.push_back(Folder{folder, status.st_dev, status.st_ino});
  }
  // One lock for each folder, however it is named, taken in one order by every run.
  const auto identity = [](const Folder& folder) {
    return std::make_tuple(folder.device, folder.inode);
  };
  // Two runs that both need folders A and B ask for A first, so neither can hold one while waiting
  // for the other. Sorting also brings duplicates together, which std::unique relies on.
  std::sort(folders.begin(), folders.end(),
            [&](const Folder& a, const Folder& b) { return identity(a) < identity(b); });
  folders.erase(
      std::unique(folders.begin(), folders.end(),
                  [&](const Folder& a, const Folder& b) { return identity(a) == identity(b); }),
      folders.end());
  // Room for one temporary file per target and one per folder for its commit record: three targets
  // in two folders add 5.
  SizeTemporaryFiles(TemporaryFilesRegistered() + targets.size() + folders.size());
  // The folders that hold links to outputs elsewhere are looked at anew too.
  std::vector<std::string> linkFolders;
  for (std::size_t k = 0; k < hostPaths.size(); ++k) {
    // A resolved path that differs from the one given means a link was followed. This must be done
    // before `targets` is moved from.
    if (targets[k].path != hostPaths[k]) linkFolders.push_back(DirectoryOf(hostPaths[k]));
  }
  auto transaction = std::make_unique<PosixOutputTransaction>(
      std::move(targets), std::move(folders), mode, conversion, diagnostics, refresh);
  // Runs once the transaction holds its locks; no names are passed, as these folders were not
  // necessarily listed.
  for (const std::string& folder : linkFolders) refresh(folder, std::nullopt);
  return transaction;
}

}  // namespace quorbix

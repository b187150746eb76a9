#include "host/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "host/lock_wait.h"
#include "host/posix_error.h"
#include "host/posix_new_file.h"
#include "host/posix_output_transaction.h"
#include "host/posix_report_writer.h"
#include "platform/buffered_readers.h"

namespace quorbix {

namespace {

[[noreturn]] void Fail(std::string_view what, const std::string& path, int error) {
  ThrowSystemError(what, path, error);
}

// An open file descriptor, closed with its owner, and the size its file had when opened.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { close(fd_); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  std::uint64_t size = 0;

 private:
  int fd_;
};

// Opens an ordinary file for reading only. O_NONBLOCK keeps the open of a FIFO that took the
// file's place from waiting for a writer; fstat then tells what was opened. The flag stays:
// reads of an ordinary file never wait, whatever it says.
// What was opened is taken as what `host` names from then on.
std::unique_ptr<FileDescriptor> OpenForReading(HostPath& host, std::string_view dosPath,
                                               std::uint64_t sizeLimit = kMaxInputFileSize) {
  const std::string& hostPath = host.path;
  int fd;
  do {
    fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOENT)
    throw NoOrdinaryFile(FormatText(Text850("no existe {1}"), {hostPath}));
  if (fd < 0) Fail(Text850("no se puede leer"), hostPath, errno);
  auto file = std::make_unique<FileDescriptor>(fd);
  struct stat status;
  if (fstat(fd, &status) != 0) Fail(Text850("no se puede leer"), hostPath, errno);
  DosPathMapper::TakeOpenedStatus(host, StatusFrom(status));
  if (!S_ISREG(status.st_mode))
    throw NoOrdinaryFile(FormatText(Text850("no es un archivo normal: {1}"), {hostPath}));
  if (static_cast<std::uint64_t>(status.st_size) > sizeLimit) {
    throw LimitExceeded(
        FormatText(Text850("el archivo {1} es demasiado grande: {2} bytes (máximo {3} MiB)"),
                   {dosPath, NumberText(status.st_size), NumberText(sizeLimit / (1024 * 1024))}));
  }
  file->size = static_cast<std::uint64_t>(status.st_size);
  return file;
}

// The folder of a host path ("." for a bare name) and its last component.
std::string FolderOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The status of what the path names, after symbolic links; nullopt when nothing is there.
std::optional<FileStatus> ReadStatus(const std::string& hostPath) {
  struct stat status;
  if (stat(hostPath.c_str(), &status) != 0) {
    RejectUnlessMissing(errno, hostPath);
    return std::nullopt;
  }
  return StatusFrom(status);
}

// Both sources read the file as it was when opened: its end is the size fstat gave then, so
// that no read is spent on finding it. A file that shrank meanwhile ends where its bytes do.
class FdByteSource : public ByteSource {
 public:
  FdByteSource(std::unique_ptr<FileDescriptor> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    if (consumed_ >= file_->size) return 0;
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, file_->size - consumed_));
    for (;;) {
      const ssize_t n = read(file_->get(), buffer, size);
      if (n > 0) consumed_ += static_cast<std::uint64_t>(n);
      if (n == 0) consumed_ = file_->size;
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) Fail(Text850("no se puede leer"), path_, errno);
    }
  }

 private:
  std::unique_ptr<FileDescriptor> file_;
  std::string path_;
  std::uint64_t consumed_ = 0;
};

class FdPositionalSource : public PositionalSource {
 public:
  FdPositionalSource(std::unique_ptr<FileDescriptor> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}
  // pread may return fewer bytes than asked before the end; keep reading until the end.
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= file_->size) return 0;
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, file_->size - offset));
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n =
          pread(file_->get(), buffer + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(Text850("no se puede leer"), path_, errno);
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  std::unique_ptr<FileDescriptor> file_;
  std::string path_;
};

// A reader's buffer holds a whole small file and 64 KiB of a larger one: memory that is never
// touched still costs a page fault for the allocation's bookkeeping.
std::size_t BufferSizeFor(std::uint64_t fileSize) {
  constexpr std::uint64_t kLargestBuffer = 64 * 1024;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(fileSize, 1, kLargestBuffer));
}

}  // namespace

PosixFileSystem::PosixFileSystem(Cp850Conversion& conversion)
    : conversion_(conversion), mapper_(conversion) {
  const mode_t mask = umask(0);
  umask(mask);
  reportMode_ = 0666 & ~mask;
}

const std::optional<FileStatus>& PosixFileSystem::StatusOf(HostPath& host) {
  if (host.statusTaken) return host.status;
  if (host.entryStatus && !S_ISLNK(host.entryStatus->mode)) {
    host.status = host.entryStatus;
  } else if (host.found) {
    host.status = ReadStatus(host.path);
  }
  host.statusTaken = true;
  return host.status;
}

std::optional<std::string> PosixFileSystem::FindOrdinaryFile(std::string_view path) {
  HostPath& host = mapper_.Map(path);
  // An ordinary file in its folder's listing is one without asking again; the run opens the
  // files it finds, and the opening tells the rest of its status.
  if (!host.statusTaken && host.found && host.listedRegular) {
    return UpperCase(conversion_.ToCp850(host.entryName));
  }
  const std::optional<FileStatus>& status = StatusOf(host);
  if (!status || !S_ISREG(status->mode)) return std::nullopt;
  return UpperCase(conversion_.ToCp850(host.entryName));
}

std::optional<std::int64_t> PosixFileSystem::ModificationTime(std::string_view path) {
  const std::optional<FileStatus>& status = StatusOf(mapper_.Map(path));
  if (!status || !S_ISREG(status->mode)) return std::nullopt;
  return status->modificationTime;
}

bool PosixFileSystem::DirectoryExists(std::string_view path) {
  const std::optional<FileStatus>& status = StatusOf(mapper_.Map(path));
  return status && S_ISDIR(status->mode);
}

std::optional<FileIdentity> PosixFileSystem::IdentityOf(std::string_view path) {
  const std::optional<FileStatus>& status = StatusOf(mapper_.Map(path));
  if (!status) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status->device),
                      static_cast<std::uint64_t>(status->inode)};
}

std::string PosixFileSystem::HostPathText(std::string_view path) {
  try {
    return conversion_.ToCp850(mapper_.Map(path).path);
  } catch (const PlatformError&) {
    return std::string(path);
  }
}

std::string PosixFileSystem::FolderName(std::string_view path) {
  try {
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        realpath(mapper_.Map(path).path.c_str(), nullptr), &std::free);
    if (!resolved) return {};
    const std::string full = resolved.get();
    return conversion_.ToCp850(full.substr(full.rfind('/') + 1));
  } catch (const PlatformError&) {
    return {};
  }
}

std::optional<EntryFacts> PosixFileSystem::FactsOf(std::string_view path) {
  const std::string& hostPath = mapper_.Map(path).path;
  struct stat status;
  if (lstat(hostPath.c_str(), &status) != 0) {
    RejectUnlessMissing(errno, hostPath);
    return std::nullopt;
  }
  return EntryFacts{S_ISREG(status.st_mode), status.st_uid == geteuid(),
                    static_cast<std::uint64_t>(status.st_size)};
}

std::vector<std::string> PosixFileSystem::NamesIn(std::string_view path) {
  const std::string& hostPath = mapper_.Map(path).path;
  // A folder the run has listed already answers from that listing, as its lookups do.
  std::optional<std::vector<std::string>> hostNames =
      mapper_.ListedNames(hostPath == "." ? std::string() : hostPath);
  if (!hostNames) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(
        opendir(hostPath.empty() ? "." : hostPath.c_str()), &closedir);
    if (!folder) {
      if (errno == ENOENT || errno == ENOTDIR) return {};
      Fail(Text850("no se puede leer el directorio"), hostPath, errno);
    }
    hostNames.emplace();
    while (const dirent* entry = readdir(folder.get())) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") hostNames->emplace_back(name);
    }
  }
  std::vector<std::string> names;
  for (const std::string& name : *hostNames) {
    try {
      names.push_back(UpperCase(conversion_.ToCp850(name)));
    } catch (const PlatformError&) {
      // A name with no CP850 spelling is none of the program's files.
    }
  }
  return names;
}

std::unique_ptr<TextFileReader> PosixFileSystem::OpenTextFile(std::string_view path) {
  HostPath& host = mapper_.Map(path);
  const std::string& hostPath = host.path;
  auto file = OpenForReading(host, path);
  const std::size_t bufferSize = BufferSizeFor(file->size);
  return std::make_unique<BufferedTextReader>(
      std::make_unique<FdByteSource>(std::move(file), hostPath), bufferSize);
}

std::unique_ptr<RecordFileReader> PosixFileSystem::OpenRecordFile(std::string_view path,
                                                                  std::uint64_t sizeLimit) {
  HostPath& host = mapper_.Map(path);
  const std::string& hostPath = host.path;
  auto file = OpenForReading(host, path, sizeLimit);
  const std::size_t windowSize = BufferSizeFor(file->size);
  return std::make_unique<BufferedRecordReader>(
      std::make_unique<FdPositionalSource>(std::move(file), hostPath), windowSize);
}

std::unique_ptr<ReportFileWriter> PosixFileSystem::CreateReportFile(std::string_view path) {
  const std::string& hostPath = mapper_.Map(path).path;
  return CreatePosixReportFile(hostPath, reportMode_);
}

std::unique_ptr<ReportFileWriter> PosixFileSystem::CreateNewFile(std::string_view path) {
  return CreatePosixNewFile(mapper_.Map(path).path, reportMode_);
}

std::unique_ptr<OutputTransaction> PosixFileSystem::BeginOutputs(std::span<const std::string> paths,
                                                                 Diagnostics& diagnostics) {
  std::vector<std::string> hostPaths;
  for (const std::string& path : paths) hostPaths.push_back(mapper_.Map(path).path);
  return BeginPosixOutputs(
      hostPaths, reportMode_, conversion_, diagnostics,
      [this](const std::string& folder, std::optional<std::vector<std::string>> names) {
        mapper_.Refresh(folder, std::move(names));
      });
}

std::vector<std::string> PosixFileSystem::OutputSettingsWarnings() {
  std::vector<std::string> warnings;
  if (std::optional<std::string> warning = LockWaitWarningFromEnvironment())
    warnings.push_back(std::move(*warning));
  return warnings;
}

std::string PosixFileSystem::ResolvedOutputPath(std::string_view path) {
  const HostPath& host = mapper_.Map(path);
  std::string target = host.path;
  // A path with nothing there, or whose entry is known to be no link (from its own status or
  // from its folder's listing), is the file itself.
  const bool mayBeLink = host.found && (host.entryStatus ? S_ISLNK(host.entryStatus->mode)
                                                         : !mapper_.ListedAsNoLink(host.path));
  constexpr int kMaxLinksFollowed = 40;  // as the kernel's own limit on a path's links
  // Room for a link's text only where one may be read: the check of a run's outputs asks for
  // some fifty paths, nearly all of them of plain files.
  std::string link(mayBeLink ? PATH_MAX : 0, '\0');
  for (int followed = 0; mayBeLink && followed < kMaxLinksFollowed; ++followed) {
    const ssize_t length = readlink(target.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) break;
    const std::string_view text(link.data(), static_cast<std::size_t>(length));
    target = text.front() == '/' ? std::string(text) : FolderOf(target) + "/" + std::string(text);
  }
  const std::string folder = FolderOf(target);
  auto known = realFolders_.find(folder);
  if (known == realFolders_.end()) {
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(folder.c_str(), nullptr),
                                                           &std::free);
    known = realFolders_.emplace(folder, real ? std::string(real.get()) : folder).first;
  }
  const std::string& realFolder = known->second;
  return realFolder + (realFolder.ends_with('/') ? "" : "/") + NameOf(target);
}

}  // namespace quorbix

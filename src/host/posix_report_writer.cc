#include "host/posix_report_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "host/posix_error.h"
#include "host/posix_termination.h"

namespace quorbix {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

[[noreturn]] void Fail(std::string_view what, const std::string& path, int error) {
  ThrowSystemError(what, path, error);
}

}  // namespace

// The account's name is the one in /etc/passwd. The file is read here, as the program is linked
// statically and so does without the name service's libraries (and without iostreams, whose
// set-up every run would pay for).
std::string UserName(uid_t user) {
  const std::string number = std::to_string(user);
  std::string accounts;
  const int fd = open("/etc/passwd", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
      accounts.append(chunk, static_cast<std::size_t>(n));
    close(fd);
  }
  for (std::size_t start = 0; start < accounts.size();) {
    std::size_t end = accounts.find('\n', start);
    if (end == std::string::npos) end = accounts.size();
    const std::string_view line(accounts.data() + start, end - start);
    start = end + 1;
    // name:password:uid:...
    const std::size_t nameEnd = line.find(':');
    const std::size_t uidStart =
        nameEnd == std::string_view::npos ? nameEnd : line.find(':', nameEnd + 1);
    if (uidStart == std::string_view::npos) continue;
    const std::size_t uidEnd = line.find(':', uidStart + 1);
    if (line.substr(uidStart + 1, uidEnd - uidStart - 1) == number)
      return std::string(line.substr(0, nameEnd)) + " (" + number + ")";
  }
  return number;
}

namespace {

constexpr std::size_t kTemporaryLetters = 6;
constexpr std::string_view kTemporaryAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsOwnSuffix(std::string_view suffix) {
  return suffix.size() == kTemporaryLetters &&
         suffix.find_first_not_of(kTemporaryAlphabet) == std::string_view::npos;
}

}  // namespace

int CreateTemporaryFile(int folderFd, const std::string& folder, std::string& name) {
  static std::uint64_t state = 0;
  if (state == 0) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    state = (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^
            static_cast<std::uint64_t>(now.tv_sec) ^ (static_cast<std::uint64_t>(getpid()) << 40) ^
            reinterpret_cast<std::uintptr_t>(&name);
  }
  for (int tries = 0; tries < 100; ++tries) {
    name = std::string(kTemporaryPrefix);
    for (std::size_t k = 0; k < kTemporaryLetters; ++k) {
      // xorshift64*: the names need only differ, not be secret (O_EXCL keeps them apart).
      state ^= state >> 12;
      state ^= state << 25;
      state ^= state >> 27;
      name.push_back(
          kTemporaryAlphabet[(state * 0x2545F4914F6CDD1DULL >> 32) % kTemporaryAlphabet.size()]);
    }
    const std::string path = folderFd >= 0 ? name : folder + "/" + name;
    const int fd = openat(folderFd >= 0 ? folderFd : AT_FDCWD, path.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

namespace {

// A link is followed only when it is the user's own or the one of its folder's owner: in a
// folder that others may write to, someone else's link would send the output to a file of
// their choosing (the rule Linux's protected_symlinks applies in sticky folders).
void RefuseLinkOfAnother(const std::string& link, const struct stat& status) {
  if (status.st_uid == geteuid()) return;
  struct stat folder;
  if (stat(DirectoryOf(link).c_str(), &folder) == 0 && folder.st_uid == status.st_uid) return;
  ThrowPathError(Text850("no se sigue el enlace"), link,
                 FormatText(Text850("es de {1}, que no es quien ejecuta el programa ni el dueño "
                                    "de la carpeta"),
                            {UserName(status.st_uid)}));
}

}  // namespace

bool IsTemporaryFileName(std::string_view name) {
  return name.starts_with(kTemporaryPrefix) && IsOwnSuffix(name.substr(kTemporaryPrefix.size()));
}

bool IsBackupFileName(std::string_view name) {
  return name.starts_with(kBackupPrefix) && IsOwnSuffix(name.substr(kBackupPrefix.size()));
}

std::string BackupNameOfTemporary(std::string_view temporary) {
  return std::string(kBackupPrefix) + std::string(temporary.substr(kTemporaryPrefix.size()));
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace {

// The text of the link at `path` (whose status is `status`), as a path to go on from.
std::string FollowLink(const std::string& path, const struct stat& status) {
  RefuseLinkOfAnother(path, status);
  std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
  const ssize_t n = readlink(path.c_str(), target.data(), target.size());
  if (n < 0) Fail(Text850("no se puede seguir el enlace"), path, errno);
  if (static_cast<std::size_t>(n) >= target.size())
    Fail(Text850("no se puede seguir el enlace"), path, ENAMETOOLONG);
  target.resize(static_cast<std::size_t>(n));
  return target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
}

// The path with its first folder part that is a link replaced by what it points to, or
// nullopt when no folder part is a link.
std::optional<std::string> FollowFolderLink(const std::string& path, FolderStatuses& folders) {
  for (std::size_t end = path.find('/', 1); end != std::string::npos;
       end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    const std::string_view last = std::string_view(folder).substr(folder.rfind('/') + 1);
    if (last.empty() || last == "." || last == "..") continue;
    const struct stat* status = folders.OwnStatus(folder);
    if (status == nullptr) return std::nullopt;  // the open fails later
    if (S_ISLNK(status->st_mode)) return FollowLink(folder, *status) + path.substr(end);
  }
  return std::nullopt;
}

}  // namespace

const struct stat* FolderStatuses::OwnStatus(const std::string& folder) {
  for (const Known& known : known_) {
    if (known.folder == folder) return known.status ? &*known.status : nullptr;
  }
  struct stat status;
  Known& known = known_.emplace_back(Known{folder, std::nullopt});
  if (lstat(folder.c_str(), &status) == 0) known.status = status;
  return known.status ? &*known.status : nullptr;
}

bool FolderStatuses::Status(const std::string& folder, struct stat& status) {
  // A folder that is no link is what its path names.
  const struct stat* own = OwnStatus(folder);
  if (own != nullptr && !S_ISLNK(own->st_mode)) {
    status = *own;
    return true;
  }
  return stat(folder.c_str(), &status) == 0;
}

ReportTarget ResolveReportTarget(std::string path) {
  FolderStatuses folders;
  return ResolveReportTarget(std::move(path), folders);
}

ReportTarget ResolveReportTarget(std::string path, FolderStatuses& folders) {
  for (int hops = 0; hops < 40; ++hops) {
    if (std::optional<std::string> followed = FollowFolderLink(path, folders)) {
      path = std::move(*followed);
      continue;
    }
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) Fail(Text850("no se puede crear"), path, errno);
      return ReportTarget{std::move(path), std::nullopt};
    }
    if (!S_ISLNK(status.st_mode)) return ReportTarget{std::move(path), status};
    path = FollowLink(path, status);
  }
  Fail(Text850("no se puede seguir el enlace"), path, ELOOP);
}

PosixReportWriter::PosixReportWriter(ReportTarget target, mode_t mode, int folderFd)
    : target_(std::move(target.path)), folderFd_(folderFd), replaces_(target.status.has_value()) {
  if (const auto& status = target.status) {
    if (!S_ISREG(status->st_mode))
      ThrowPathError(Text850("no se puede sustituir"), target_, Text850("no es un archivo normal"));
    // As on DOS and Windows, a read-only report stays as it is, whoever runs the program.
    if ((status->st_mode & S_IWUSR) == 0)
      ThrowPathError(Text850("no se puede sustituir"), target_,
                     Text850("el archivo es de solo lectura"));
    // The new report keeps the permissions of the one it replaces.
    mode = status->st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
  }
  buffer_.reset(new char[kBufferSize]);
  // In the same directory, so that the final rename() stays on one file system.
  std::string name;
  {
    const TerminationSignalsHeld held;
    fd_ = CreateTemporaryFile(folderFd_, DirectoryOf(target_), name);
    if (fd_ < 0)
      ThrowCreateError(Text850("no se puede crear el archivo en"), DirectoryOf(target_), errno);
    if (testing_hooks::afterTemporaryCreated != nullptr) testing_hooks::afterTemporaryCreated();
    temporary_ = DirectoryOf(target_) + "/" + name;
    try {
      RegisterTemporaryFile(temporary_);
    } catch (...) {
      close(fd_);
      RemoveTemporary();
      throw;
    }
  }
  if (fchmod(fd_, mode) != 0) {
    const int error = errno;
    close(fd_);
    RemoveTemporary();
    ForgetTemporaryFile(temporary_);
    Fail(Text850("no se pueden fijar los permisos de"), temporary_, error);
  }
}

PosixReportWriter::~PosixReportWriter() {
  if (fd_ >= 0) close(fd_);
  if (!committed_ && !temporary_.empty()) RemoveTemporary();
  ForgetTemporaryFile(temporary_);
}

std::string PosixReportWriter::BackupName() const {
  return DirectoryOf(temporary_) + "/" + BackupNameOfTemporary(NameOf(temporary_));
}

void PosixReportWriter::RemoveTemporary() {
  if (folderFd_ >= 0) {
    unlinkat(folderFd_, NameOf(temporary_).c_str(), 0);
  } else {
    unlink(temporary_.c_str());
  }
}

void PosixReportWriter::PutInPlace() {
  committed_ = true;
  ForgetTemporaryFile(temporary_);
}

void PosixReportWriter::WriteLine(std::string_view text) {
  if (fd_ < 0 || used_ + text.size() + 2 > kBufferSize) [[unlikely]] {
    WriteLineNotFitting(text);
    return;
  }
  Buffer(text);
}

void PosixReportWriter::Finish() {
  if (finished_) return;
  if (fd_ < 0) ThrowPathError(Text850("el archivo"), target_, Text850("ya está cerrado"));
  Flush();
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) Fail(Text850("no se puede escribir"), target_, errno);
  buffer_.reset();
  finished_ = true;
}

void PosixReportWriter::Commit() {
  if (committed_) ThrowPathError(Text850("el archivo"), target_, Text850("ya está cerrado"));
  Finish();
  // Held back so that a signal cannot remove the temporary file's name once it is the report's.
  const TerminationSignalsHeld held;
  const int renamed = folderFd_ >= 0 ? renameat(folderFd_, NameOf(temporary_).c_str(), folderFd_,
                                                NameOf(target_).c_str())
                                     : rename(temporary_.c_str(), target_.c_str());
  if (renamed != 0) Fail(Text850("no se puede sustituir"), target_, errno);
  PutInPlace();
}

void PosixReportWriter::Buffer(std::string_view text) {
  char* const out = buffer_.get() + used_;
  // An empty view may have no data at all, which memcpy must not be given.
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\r';
  out[text.size() + 1] = '\n';
  used_ += text.size() + 2;
}

// Out of line, so that the usual line's way saves no registers for it.
[[gnu::noinline]] void PosixReportWriter::WriteLineNotFitting(std::string_view text) {
  if (fd_ < 0) ThrowPathError(Text850("el archivo"), target_, Text850("ya está cerrado"));
  Flush();
  if (text.size() + 2 > kBufferSize) {
    // A line longer than the buffer goes out on its own, with its end in the same call.
    WriteOut(text, "\r\n");
    return;
  }
  Buffer(text);
}

void PosixReportWriter::Flush() {
  WriteOut(buffer_.get(), used_);
  used_ = 0;
}

void PosixReportWriter::WriteOut(const char* bytes, std::size_t size) {
  WriteOut(std::string_view(bytes, size), std::string_view());
}

void PosixReportWriter::WriteOut(std::string_view text, std::string_view end) {
  iovec parts[2] = {{const_cast<char*>(text.data()), text.size()},
                    {const_cast<char*>(end.data()), end.size()}};
  iovec* part = parts;
  int left = 2;
  while (left > 0) {
    if (part->iov_len == 0) {
      ++part;
      --left;
      continue;
    }
    const ssize_t n = writev(fd_, part, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(Text850("no se puede escribir"), target_, errno);
    }
    // A call may write less than asked: what it wrote is passed over.
    auto written = static_cast<std::size_t>(n);
    while (left > 0 && written >= part->iov_len) {
      written -= part->iov_len;
      ++part;
      --left;
    }
    if (left > 0) {
      part->iov_base = static_cast<char*>(part->iov_base) + written;
      part->iov_len -= written;
    }
  }
}

namespace testing_hooks {
void (*afterTemporaryCreated)() = nullptr;
}  // namespace testing_hooks

std::unique_ptr<ReportFileWriter> CreatePosixReportFile(const std::string& hostPath, mode_t mode) {
  ReportTarget target = ResolveReportTarget(hostPath);
  SizeTemporaryFiles(TemporaryFilesRegistered() + 1);
  return std::make_unique<PosixReportWriter>(std::move(target), mode);
}

}  // namespace quorbix

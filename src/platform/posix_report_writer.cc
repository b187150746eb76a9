#include "platform/posix_report_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "base/cp850.h"
#include "platform/posix_error.h"
#include "platform/posix_termination.h"

namespace quorbix {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

[[noreturn]] void Fail(std::string_view what, const std::string& path, int error) {
  ThrowSystemError(what, path, error);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a report path stands for, symbolic links followed to their final target, which
// need not exist (a dangling link's target is created, as a shell's ">" does); with the
// target's status when it exists.
struct LinkTarget {
  std::string path;
  std::optional<struct stat> status;
};

LinkTarget FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) Fail("no se puede crear", path, errno);
      return LinkTarget{std::move(path), std::nullopt};
    }
    if (!S_ISLNK(status.st_mode)) return LinkTarget{std::move(path), status};
    std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1,
                       '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0) Fail("no se puede seguir el enlace", path, errno);
    if (static_cast<std::size_t>(n) >= target.size())
      Fail("no se puede seguir el enlace", path, ENAMETOOLONG);
    target.resize(static_cast<std::size_t>(n));
    path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  Fail("no se puede seguir el enlace", path, ELOOP);
}

class PosixReportWriter : public ReportFileWriter {
 public:
  PosixReportWriter(const std::string& requested, mode_t mode) {
    LinkTarget target = FollowLinks(requested);
    target_ = std::move(target.path);
    if (const auto& status = target.status) {
      if (!S_ISREG(status->st_mode))
        ThrowPathError("no se puede sustituir", target_, "no es un archivo normal");
      // As on DOS and Windows, a read-only report stays as it is, whoever runs the program.
      if ((status->st_mode & S_IWUSR) == 0)
        ThrowPathError("no se puede sustituir", target_, "el archivo es de solo lectura");
      // The new report keeps the permissions of the one it replaces.
      mode = status->st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    }
    buffer_.reset(new char[kBufferSize]);
    // A name that no run of the program reports under, in the same directory so that the
    // final rename() stays on one file system.
    std::string pattern = DirectoryOf(target_) + "/.quorbix-report-XXXXXX";
    {
      const TerminationSignalsHeld held;
      fd_ = mkostemp(pattern.data(), O_CLOEXEC);
      if (fd_ < 0) ThrowCreateError("no se puede crear el informe en", DirectoryOf(target_), errno);
      if (testing_hooks::afterTemporaryCreated != nullptr) testing_hooks::afterTemporaryCreated();
      temporary_ = std::move(pattern);
      RegisterTemporaryFile(temporary_);
    }
    if (fchmod(fd_, mode) != 0) {
      const int error = errno;
      close(fd_);
      unlink(temporary_.c_str());
      ForgetTemporaryFile(temporary_);
      Fail("no se pueden fijar los permisos de", temporary_, error);
    }
  }

  ~PosixReportWriter() override {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
    ForgetTemporaryFile(temporary_);
  }

  void WriteLine(std::string_view text) override {
    if (fd_ < 0 || used_ + text.size() + 2 > kBufferSize) [[unlikely]] {
      WriteLineNotFitting(text);
      return;
    }
    Buffer(text);
  }

  void Finish() override {
    if (finished_) return;
    if (fd_ < 0) ThrowPathError("el informe", target_, Cp850("ya está cerrado"));
    Flush();
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) Fail("no se puede escribir", target_, errno);
    buffer_.reset();
    finished_ = true;
  }

  void Commit() override {
    if (committed_) ThrowPathError("el informe", target_, Cp850("ya está cerrado"));
    Finish();
    // Held back so that a signal cannot remove the temporary file's name once it is the report's.
    const TerminationSignalsHeld held;
    if (rename(temporary_.c_str(), target_.c_str()) != 0)
      Fail("no se puede sustituir", target_, errno);
    committed_ = true;
    ForgetTemporaryFile(temporary_);
  }

 private:
  void Buffer(std::string_view text) {
    char* const out = buffer_.get() + used_;
    // An empty view may have no data at all, which memcpy must not be given.
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\r';
    out[text.size() + 1] = '\n';
    used_ += text.size() + 2;
  }
  // Out of line, so that the usual line's way saves no registers for it.
  [[gnu::noinline]] void WriteLineNotFitting(std::string_view text) {
    if (fd_ < 0) ThrowPathError("el informe", target_, Cp850("ya está cerrado"));
    Flush();
    if (text.size() + 2 > kBufferSize) {
      // A line longer than the buffer goes out on its own.
      WriteOut(text.data(), text.size());
      WriteOut("\r\n", 2);
      return;
    }
    Buffer(text);
  }

  void Flush() {
    WriteOut(buffer_.get(), used_);
    used_ = 0;
  }

  void WriteOut(const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = write(fd_, bytes + done, size - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail("no se puede escribir", target_, errno);
      }
      done += static_cast<std::size_t>(n);
    }
  }

  std::string target_;
  std::string temporary_;
  // The lines not yet written, CR LF after each: used_ bytes of kBufferSize.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int fd_ = -1;
  bool finished_ = false;  // written out and closed
  bool committed_ = false;
};

}  // namespace

namespace testing_hooks {
void (*afterTemporaryCreated)() = nullptr;
}  // namespace testing_hooks

std::unique_ptr<ReportFileWriter> CreatePosixReportFile(const std::string& hostPath, mode_t mode) {
  return std::make_unique<PosixReportWriter>(hostPath, mode);
}

}  // namespace quorbix

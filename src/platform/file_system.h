// The DOS-style file system the program works on.
//
// Every path handed to it is a DOS path in CP850 ("C:\JUEGO\PDATA1.DAT"); an implementation maps
// it onto the host. Failures the program does not test for itself throw PlatformError (or any
// other exception): the run's catch-all reports them as error 99.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "platform/diagnostics.h"

namespace quorbix {

// A file that cannot be opened, read or written, or a path the file system rejects outright.
// Its what() is a CP850 text in Spanish for the user, naming the host path and the cause
// ("no se puede leer /home/ana/juego/PDATA3.DAT: Permiso denegado").
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by the opening of a file that the existence check found but that is no longer an
// ordinary file (it went, or turned into a directory, a FIFO or a device): the file counts as
// absent, as it would have had the check come later.
class NoOrdinaryFile : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

// Thrown where a new file is to be made and something already bears its name (a file, a folder,
// a device or a symbolic link, dangling or not): what is there stays as it was.
class NameTaken : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

// A text file read line by line. A line ends at CR LF, a lone LF or a lone CR, and the ending is
// not part of it; a Ctrl-Z byte ends the file as its physical end does.
class TextFileReader {
 public:
  virtual ~TextFileReader() = default;
  // Reads the next line into `line`, keeping at most `maxLength` characters of it (the rest of
  // the line is skipped). Returns false, leaving `line` empty, at the end of the file.
  virtual bool ReadLine(std::string& line, std::size_t maxLength) = 0;
};

// A file of fixed-length records, opened for reading only.
class RecordFileReader {
 public:
  virtual ~RecordFileReader() = default;
  // Fills the start of `out` with the bytes at `offset` and returns how many the file held
  // (fewer than out.size() for a short read); the rest of `out` is left as it was.
  virtual std::size_t ReadSome(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  // As ReadSome, with the bytes past the end of the file read as zero.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    const std::size_t held = ReadSome(offset, out);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(held), out.end(), std::uint8_t{0});
    return held;
  }
};

// A report being written. Lines end in CR LF. The report replaces any file of its name only
// when Commit() succeeds; a writer destroyed before that leaves the old file as it was and no
// temporary file behind.
class ReportFileWriter {
 public:
  virtual ~ReportFileWriter() = default;
  virtual void WriteLine(std::string_view text) = 0;
  // Writes out what is still buffered and lets the buffer go, for an output that waits for
  // others before it is put in place; Commit then only puts it in place.
  virtual void Finish() {}
  virtual void Commit() = 0;
};

// The outputs of one run, written and put in place as one: after the run each is the old file
// or the new one, all old or all new. The lock BeginOutputs took is held until this goes.
class OutputTransaction {
 public:
  virtual ~OutputTransaction() = default;
  // The writer of output k (in the order of the paths given to BeginOutputs), opened on its
  // first call; it writes a temporary file beside the output. Its own Commit() only writes it
  // out: the transaction's Commit puts it in place.
  virtual ReportFileWriter& Output(std::size_t k) = 0;
  // Output k is one that nothing can make again (the history): its new file, the commit's
  // record and the folders are flushed to the disk before and after it is put in place.
  virtual void KeepOnDisk(std::size_t k) = 0;
  // Puts every output that was opened in place together; when any step fails, puts back the
  // old files of those already replaced and throws PlatformError (naming the file and why).
  virtual void Commit() = 0;
};

// What makes a file the file it is, whatever path names it: a device and a file number.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What an entry of a folder is itself, a link not followed: for a file the program reads back
// from a folder others may write.
struct EntryFacts {
  bool ordinaryFile = false;  // a regular file itself: no link, folder or device (on Windows,
                              // neither hidden nor system)
  bool ownedByUser = false;   // owned by the user the program runs as (Windows: always)
  std::uint64_t size = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // When an ordinary file (not a directory, not hidden or system) exists at `path`, the name
  // under which the file system reports it: CP850, letters a to z upper-cased. Otherwise nullopt.
  virtual std::optional<std::string> FindOrdinaryFile(std::string_view path) = 0;
  // Whether a file that the file system marks hidden or system is at `path`: one that
  // FindOrdinaryFile passes over. Always false on a host without such marks.
  virtual bool HiddenFileExists(std::string_view path) = 0;
  virtual bool DirectoryExists(std::string_view path) = 0;
  // The last modification time of the ordinary file FindOrdinaryFile would find at `path`, or
  // nullopt when there is none. In nanoseconds since 1970-01-01 00:00 UTC, to the host's
  // precision.
  virtual std::optional<std::int64_t> ModificationTime(std::string_view path) = 0;
  // The identity of the file (after symbolic links) at `path`, or nullopt when none exists.
  virtual std::optional<FileIdentity> IdentityOf(std::string_view path) = 0;
  // The host's own path for `path`, as CP850 text for diagnostics: what the user can type.
  // Never throws: a path the file system rejects is given back as it is.
  virtual std::string HostPathText(std::string_view path) = 0;
  // The name the host gives the directory at `path` (the last component once "." and ".." are
  // resolved), CP850; empty for a root or a directory that cannot be named.
  virtual std::string FolderName(std::string_view path) = 0;

  // The facts of the entry at `path` itself, or nullopt when nothing is there.
  virtual std::optional<EntryFacts> FactsOf(std::string_view path) = 0;
  // The names of the entries of the folder at `path` (CP850, letters a to z upper-cased, in no
  // set order); empty when there is no such folder.
  virtual std::vector<std::string> NamesIn(std::string_view path) = 0;

  // Opening throws NoOrdinaryFile (see above), and LimitExceeded for a file larger than
  // kMaxInputFileSize (or `sizeLimit`), which is refused before anything is read.
  virtual std::unique_ptr<TextFileReader> OpenTextFile(std::string_view path) = 0;
  virtual std::unique_ptr<RecordFileReader> OpenRecordFile(
      std::string_view path, std::uint64_t sizeLimit = kMaxInputFileSize) = 0;
  // Checks that the report can be written at `path` and starts writing it, on its own: not one
  // of a transaction's outputs.
  virtual std::unique_ptr<ReportFileWriter> CreateReportFile(std::string_view path) = 0;
  // Starts writing a new file at `path`, as a report is written, that replaces nothing: its
  // Commit puts it in place only if nothing bears the name then, in one step that cannot
  // replace what another process put there meanwhile, and follows no link in the name's place.
  // Throws NameTaken, here or at Commit, when something bears the name.
  virtual std::unique_ptr<ReportFileWriter> CreateNewFile(std::string_view path) = 0;

  // Takes the lock of the outputs' folders (waiting, with one line on `diagnostics`, for a
  // bounded time, then PlatformError naming the other run's lock), completes or undoes a commit
  // an earlier run left unfinished there (a line on `diagnostics`), removes temporary files of
  // killed runs there, and refuses an output that is a symbolic link owned neither by the user
  // nor by the owner of its folder.
  virtual std::unique_ptr<OutputTransaction> BeginOutputs(std::span<const std::string> paths,
                                                          Diagnostics& diagnostics) = 0;
  // The run's warnings of settings of the host's own for writing outputs that it cannot use as
  // given (a QUORBIX_LOCK_WAIT that is no number of seconds), each a CP850 line that says what
  // it does instead.
  virtual std::vector<std::string> OutputSettingsWarnings() { return {}; }
  // What an output will be on the host, for comparing two outputs whether they exist or not:
  // the host path with the folders' links resolved, letters folded where the host folds them.
  // Throws PlatformError for a path the file system rejects.
  virtual std::string ResolvedOutputPath(std::string_view path) = 0;
};

}  // namespace quorbix

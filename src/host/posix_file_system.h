// The DOS file system the program sees, on a POSIX host (paths mapped as in posix_path.h).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <unordered_map>

#include "host/posix_charset.h"
#include "host/posix_path.h"
#include "platform/file_system.h"

namespace quorbix {

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(Cp850Conversion& conversion);

  // A regular file, after symbolic links; reported under its host name, a to z upper-cased.
  std::optional<std::string> FindOrdinaryFile(std::string_view path) override;
  // No file is marked hidden here: a name beginning with "." is a name as any other.
  bool HiddenFileExists(std::string_view) override { return false; }
  bool DirectoryExists(std::string_view path) override;
  // From one stat() that follows symbolic links.
  std::optional<std::int64_t> ModificationTime(std::string_view path) override;
  // Device and inode number.
  std::optional<FileIdentity> IdentityOf(std::string_view path) override;
  std::string HostPathText(std::string_view path) override;
  std::string FolderName(std::string_view path) override;
  std::optional<EntryFacts> FactsOf(std::string_view path) override;
  std::vector<std::string> NamesIn(std::string_view path) override;
  std::unique_ptr<TextFileReader> OpenTextFile(std::string_view path) override;
  std::unique_ptr<RecordFileReader> OpenRecordFile(
      std::string_view path, std::uint64_t sizeLimit = kMaxInputFileSize) override;
  std::unique_ptr<ReportFileWriter> CreateReportFile(std::string_view path) override;
  std::unique_ptr<ReportFileWriter> CreateNewFile(std::string_view path) override;
  std::unique_ptr<OutputTransaction> BeginOutputs(std::span<const std::string> paths,
                                                  Diagnostics& diagnostics) override;
  std::vector<std::string> OutputSettingsWarnings() override;
  // The real path of the output's folder and its name, after a symbolic link in the output's
  // place (a dangling one too: its target is what writing creates). Letters are not folded.
  std::string ResolvedOutputPath(std::string_view path) override;

 private:
  Cp850Conversion& conversion_;
  DosPathMapper mapper_;
  mode_t reportMode_;
  // What a path names, taken once per run and kept with its mapping: the existence checks, the
  // times and the identities of one file share one stat(). A path whose lookup found nothing
  // costs no stat(), nor one whose entry's own status is no symbolic link.
  const std::optional<FileStatus>& StatusOf(HostPath& host);
  // realpath() of each folder asked about, or the folder as given when it has none.
  std::unordered_map<std::string, std::string> realFolders_;
};

}  // namespace quorbix

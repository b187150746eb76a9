// The DOS file system the program sees, on Windows: the paths are native already; CP850 is
// converted to UTF-16 for the wide API.
#pragma once

#include "platform/file_system.h"

namespace quorbix {

class Win32FileSystem : public FileSystem {
 public:
  // The first entry FindFirstFileW finds for the path (a wildcard pattern included) that is
  // neither a directory nor hidden nor system, reported under its own name, a to z upper-cased.
  std::optional<std::string> FindOrdinaryFile(std::string_view path) override;
  // An entry FindFirstFileW finds for the path that is no directory, but hidden or system.
  bool HiddenFileExists(std::string_view path) override;
  bool DirectoryExists(std::string_view path) override;
  // The last-write time of that same entry, from the same search.
  std::optional<std::int64_t> ModificationTime(std::string_view path) override;
  // The volume serial number and the file index.
  std::optional<FileIdentity> IdentityOf(std::string_view path) override;
  // The path with each "/" written "\" (PathText).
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
  // The full path, upper-cased.
  std::string ResolvedOutputPath(std::string_view path) override;
};

}  // namespace quorbix

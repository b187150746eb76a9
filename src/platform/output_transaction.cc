/*
 * Gives a file system its default transaction, which holds one writer slot for each path. Output
 * fills a slot through CreateReportFile when first asked, and Commit commits the filled slots in
 * path order.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quorbix {

namespace {

// Outputs written in full to their temporary files, then put in place one after another.
class HeldOutputs final : public OutputTransaction {
 public:
  HeldOutputs(FileSystem& files, std::span<const std::string> paths)
      : files_(files), paths_(paths.begin(), paths.end()), writers_(paths.size()) {}

  ReportFileWriter& Output(std::size_t k) override {
    // at() throws for an index past the paths, which protects the unchecked paths_[k] below.
    std::unique_ptr<ReportFileWriter>& writer = writers_.at(k);
    if (!writer) writer = files_.CreateReportFile(paths_[k]);
    return *writer;
  }

  void Commit() override {
    for (const std::unique_ptr<ReportFileWriter>& writer : writers_) {
      // An output never asked for has no writer and is skipped.
      if (writer) writer->Commit();
    }
  }

 private:
  FileSystem& files_;
  std::vector<std::string> paths_;
  std::vector<std::unique_ptr<ReportFileWriter>> writers_;
};

}  // namespace

std::unique_ptr<OutputTransaction> FileSystem::BeginOutputs(std::span<const std::string> paths,
                                                            Diagnostics&) {
  return std::make_unique<HeldOutputs>(*this, paths);
}

}  // namespace quorbix

// Placeholder host: plain output, no file system. Replaced by the POSIX platform layer.
#include <cstdio>

#include "platform/host.h"

namespace quorbix {

namespace {

class PlainConsole : public Console {
 public:
  void ClearScreen() override {}
  void SetForeground(int) override {}
  void SetBackground(int) override {}
  // The length is passed explicitly because a string_view need not end in a NUL and may contain
  // one.
  void Write(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
  void EndLine() override { std::fputc('\n', stdout); }
};

class NoFileSystem : public FileSystem {
 public:
  // The lookups report "not there" for any name, while the open and create calls below throw, so a
  // caller never receives a null reader or writer.
  std::optional<std::string> FindOrdinaryFile(std::string_view) override { return std::nullopt; }
  bool DirectoryExists(std::string_view) override { return false; }
  std::unique_ptr<TextFileReader> OpenTextFile(std::string_view) override { throw PlatformError("none"); }
  std::unique_ptr<RecordFileReader> OpenRecordFile(std::string_view) override { throw PlatformError("none"); }
  std::unique_ptr<ReportFileWriter> CreateReportFile(std::string_view) override { throw PlatformError("none"); }
};

class PlaceholderHost : public Host {
 public:
  PlaceholderHost(int argc, char** argv) {
    // Argument 0, the program's name, is skipped. Arguments "a" and "b c" give the tail "a b c",
    // so the boundaries between arguments are not kept.
    for (int i = 1; i < argc; ++i) {
      if (i > 1) tail_ += ' ';
      tail_ += argv[i];
    }
  }
  Console& console() override { return console_; }
  FileSystem& fileSystem() override { return fileSystem_; }
  std::string CommandTail() override { return tail_; }
  int Finish(int status) override {
    // The console writes through stdio's buffer, so it is emptied here before the status is handed
    // back.
    std::fflush(stdout);
    return status;
  }

 private:
  PlainConsole console_;
  NoFileSystem fileSystem_;
  std::string tail_;
};

}  // namespace

std::unique_ptr<Host> CreateHost(int argc, char** argv) { return std::make_unique<PlaceholderHost>(argc, argv); }

}  // namespace quorbix

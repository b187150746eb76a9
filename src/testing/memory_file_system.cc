#include "testing/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "base/text_helpers.h"
#include "platform/buffered_readers.h"

namespace quorbix {

namespace {

class StringByteSource : public ByteSource {
 public:
  explicit StringByteSource(std::string data) : data_(std::move(data)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, data_.size() - position_);
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return n;
  }

 private:
  std::string data_;
  std::size_t position_ = 0;
};

class StringPositionalSource : public PositionalSource {
 public:
  explicit StringPositionalSource(std::string data) : data_(std::move(data)) {}
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= data_.size()) return 0;
    const std::size_t from = static_cast<std::size_t>(offset);
    const std::size_t n = std::min(size, data_.size() - from);
    std::memcpy(buffer, data_.data() + from, n);
    return n;
  }

 private:
  std::string data_;
};

class MemoryReportWriter : public ReportFileWriter {
 public:
  MemoryReportWriter(MemoryFileSystem& fs, std::string path, std::optional<std::size_t> failAfter)
      : fs_(fs), path_(std::move(path)), failAfter_(failAfter) {}
  void WriteLine(std::string_view text) override {
    if (failAfter_ && lines_ >= *failAfter_) throw PlatformError("write failed: " + path_);
    contents_.append(text);
    contents_.append("\r\n");
    ++lines_;
  }
  void Commit() override { fs_.AddFile(path_, std::move(contents_)); }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::optional<std::size_t> failAfter_;
  std::string contents_;
  std::size_t lines_ = 0;
};

std::string ParentKey(const std::string& key) {
  const std::size_t slash = key.rfind('\\');
  return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

std::string LastComponent(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string MemoryFileSystem::Key(std::string_view path) {
  std::string key;
  for (char c : path) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '\\' && !key.empty() && key.back() == '\\') continue;
    key.push_back(c);
  }
  while (key.size() > 1 && key.back() == '\\' && key[key.size() - 2] != ':') key.pop_back();
  return key;
}

void MemoryFileSystem::AddFile(std::string_view path, std::string contents, bool hidden,
                               std::optional<std::string> reportedName) {
  files_[Key(path)] = File{std::move(contents), hidden, std::move(reportedName)};
}

void MemoryFileSystem::AddDirectory(std::string_view path) { directories_.insert(Key(path)); }

void MemoryFileSystem::RemoveFile(std::string_view path) { files_.erase(Key(path)); }

void MemoryFileSystem::SetModificationTime(std::string_view path, std::int64_t time) {
  const auto it = files_.find(Key(path));
  if (it == files_.end()) throw PlatformError("no such file: " + std::string(path));
  it->second.modificationTime = time;
}

bool MemoryFileSystem::HasFile(std::string_view path) const { return Find(path) != nullptr; }

const std::string& MemoryFileSystem::Contents(std::string_view path) const {
  const File* file = Find(path);
  if (file == nullptr) throw PlatformError("no such file: " + std::string(path));
  return file->contents;
}

std::set<std::string> MemoryFileSystem::FilePaths() const {
  std::set<std::string> paths;
  for (const auto& entry : files_) paths.insert(entry.first);
  return paths;
}

const MemoryFileSystem::File* MemoryFileSystem::Find(std::string_view path) const {
  const auto it = files_.find(Key(path));
  return it == files_.end() ? nullptr : &it->second;
}

std::optional<std::string> MemoryFileSystem::FindOrdinaryFile(std::string_view path) {
  const File* file = Find(path);
  if (file == nullptr || file->hidden) return std::nullopt;
  return UpperCase(file->reportedName ? *file->reportedName : LastComponent(path));
}

std::optional<std::int64_t> MemoryFileSystem::ModificationTime(std::string_view path) {
  const File* file = Find(path);
  if (file == nullptr || file->hidden) return std::nullopt;
  return file->modificationTime;
}

bool MemoryFileSystem::DirectoryExists(std::string_view path) {
  const std::string key = Key(path);
  if (directories_.count(key) != 0) return true;
  for (const auto& entry : files_) {
    for (std::string parent = ParentKey(entry.first); !parent.empty(); parent = ParentKey(parent)) {
      if (parent == key || parent + "\\" == key) return true;
    }
  }
  return false;
}

std::optional<FileIdentity> MemoryFileSystem::IdentityOf(std::string_view path) {
  const File* file = Find(path);
  // A stored file keeps its place in the map while it exists.
  if (file == nullptr) return std::nullopt;
  return FileIdentity{0, reinterpret_cast<std::uintptr_t>(file)};
}

std::unique_ptr<TextFileReader> MemoryFileSystem::OpenTextFile(std::string_view path) {
  if (onOpen) onOpen(Key(path));
  const File* file = Find(path);
  if (file == nullptr || unreadablePaths.count(Key(path)) != 0) {
    throw PlatformError("cannot open " + std::string(path));
  }
  return std::make_unique<BufferedTextReader>(std::make_unique<StringByteSource>(file->contents));
}

std::unique_ptr<RecordFileReader> MemoryFileSystem::OpenRecordFile(std::string_view path,
                                                                   std::uint64_t sizeLimit) {
  if (onOpen) onOpen(Key(path));
  const File* file = Find(path);
  if (file == nullptr || unreadablePaths.count(Key(path)) != 0) {
    throw PlatformError("cannot open " + std::string(path));
  }
  if (file->contents.size() > sizeLimit) throw LimitExceeded("too large: " + std::string(path));
  return std::make_unique<BufferedRecordReader>(
      std::make_unique<StringPositionalSource>(file->contents));
}

std::unique_ptr<ReportFileWriter> MemoryFileSystem::CreateReportFile(std::string_view path) {
  // As on a real disk, a file can be created only in a folder that exists ("C:" alone, a
  // drive's root, always does).
  const std::string parent = ParentKey(Key(path));
  const bool folderExists = parent.empty() || parent.back() == ':' || DirectoryExists(parent);
  if (failReportCreation || DirectoryExists(path) || !folderExists) {
    throw PlatformError("cannot create " + std::string(path));
  }
  return std::make_unique<MemoryReportWriter>(*this, std::string(path), failReportAfterLines);
}

std::string MemoryFileSystem::FolderName(std::string_view path) {
  std::string trimmed(path);
  while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
  const std::string name = trimmed.substr(trimmed.find_last_of("\\:") + 1);
  return name == "." || name == ".." ? std::string() : name;
}

}  // namespace quorbix

#include "testing/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "base/text_helpers.h"
#include "platform/buffered_readers.h"
#include "platform/output_commit.h"

namespace quorbix {

namespace {

class StringByteSource : public ByteSource {
 public:
  explicit StringByteSource(std::string data) : data_(std::move(data)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    // position_ stays within the size, so the subtraction cannot wrap; at the end n is 0.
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
    // Keeps the subtraction below from wrapping and the cast from losing bits. With 10 bytes
    // stored, offset 8 and size 4 give 2 bytes, offset 10 gives none.
    if (offset >= data_.size()) return 0;
    const std::size_t from = static_cast<std::size_t>(offset);
    const std::size_t n = std::min(size, data_.size() - from);
    std::memcpy(buffer, data_.data() + from, n);
    return n;
  }

 private:
  std::string data_;
};

// Takes a key, where "\" is the one separator. "C:\JUEGO\A.TXT" gives "C:\JUEGO", then "C:", then
// an empty string, which ends a walk upwards.
std::string ParentKey(const std::string& key) {
  const std::size_t slash = key.rfind('\\');
  return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

std::string LastComponent(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

class MemoryReportWriter : public ReportFileWriter {
 public:
  MemoryReportWriter(MemoryFileSystem& fs, std::string path, std::optional<std::size_t> failAfter)
      : fs_(fs), path_(std::move(path)), failAfter_(failAfter) {}
  void WriteLine(std::string_view text) override {
    // With failAfter_ at 2, two lines are taken and the third throws; at 0 the first one does.
    if (failAfter_ && lines_ >= *failAfter_) throw PlatformError("write failed: " + path_);
    contents_.append(text);
    contents_.append("\r\n");
    ++lines_;
  }
  void Commit() override { fs_.AddFile(path_, std::move(contents_)); }

 protected:
  MemoryFileSystem& fs_;
  std::string path_;
  std::optional<std::size_t> failAfter_;
  std::string contents_;
  std::size_t lines_ = 0;
};

class MemoryNewFileWriter final : public MemoryReportWriter {
 public:
  using MemoryReportWriter::MemoryReportWriter;
  void Commit() override {
    if (fs_.onNewFileCommit) fs_.onNewFileCommit();
    if (fs_.IdentityOf(path_) || fs_.DirectoryExists(path_)) throw NameTaken(path_ + " ya existe");
    MemoryReportWriter::Commit();
  }
};

}  // namespace

// The commit's steps on the stored files of the transaction's folders (keys), with the faults
// the file system was given.
class MemoryCommitHost final : public CommitHost {
 public:
  MemoryCommitHost(MemoryFileSystem& fs, const std::vector<std::string>& folders, bool faults)
      : fs_(fs), faults_(faults) {
    for (const std::string& folder : folders) {
      folders_.push_back(CommitFolder{folder, FileIdentity{0, std::hash<std::string>()(folder)}});
    }
  }
  std::span<const CommitFolder> Folders() override { return folders_; }
  bool IsTemporaryName(std::string_view name) override {
    return name.starts_with(kTemporaryPrefix) && name.size() > kTemporaryPrefix.size() &&
           name.find_first_not_of("0123456789", kTemporaryPrefix.size()) == std::string::npos;
  }
  bool IsBackupName(std::string_view name) override {
    return name.starts_with(kBackupPrefix) &&
           IsTemporaryName(std::string(kTemporaryPrefix) +
                           std::string(name.substr(kBackupPrefix.size())));
  }
  std::string BackupNameOf(std::string_view temporary) override {
    return std::string(kBackupPrefix) + std::string(temporary.substr(kTemporaryPrefix.size()));
  }
  std::string ShownFolder(std::size_t folder) override { return folders_.at(folder).path; }
  std::string Shown(std::size_t folder, std::string_view name) override {
    return Path(folder, std::string(name));
  }
  bool Exists(std::size_t folder, const std::string& name) override {
    return fs_.files_.count(Path(folder, name)) != 0;
  }
  void Backup(std::size_t folder, const std::string& target, const std::string& backup) override {
    if (Step()) throw PlatformError("cannot back up " + target);
    fs_.files_[Path(folder, backup)] = fs_.files_.at(Path(folder, target));
    fs_.files_[Path(folder, backup)].hidden = true;
  }
  void Rename(std::size_t folder, const std::string& from, const std::string& to) override {
    const bool fails = Step();
    if (fails || (faults_ && fs_.failCommitRename && ++renames_ == *fs_.failCommitRename))
      throw PlatformError("cannot replace " + to);
    const auto found = fs_.files_.find(Path(folder, from));
    if (found == fs_.files_.end()) throw PlatformError("cannot rename " + from);
    MemoryFileSystem::File file = std::move(found->second);
    fs_.files_.erase(found);
    file.hidden = false;
    fs_.files_[Path(folder, to)] = std::move(file);
  }
  void Remove(std::size_t folder, const std::string& name) override {
    if (!Step()) fs_.files_.erase(Path(folder, name));
  }
  void WriteRecord(std::size_t folder, std::string_view bytes) override {
    if (Step()) throw PlatformError("cannot create the record");
    fs_.files_[RecordPath(folder)] =
        MemoryFileSystem::File{std::string(bytes), true, std::nullopt, 0};
  }
  RecordFile ReadRecord(std::size_t folder) override {
    const auto found = fs_.files_.find(RecordPath(folder));
    if (found == fs_.files_.end()) return RecordFile{};
    return RecordFile{RecordFile::State::kOwn, found->second.contents, {}, {}};
  }
  void SyncFile(std::size_t folder, const std::string& name) override {
    if (Step()) throw PlatformError("cannot flush " + Path(folder, name));
  }
  void SyncFolder(std::size_t folder) override {
    if (Step()) throw PlatformError("cannot flush " + folders_[folder].path);
  }
  std::vector<std::string> Leftovers(std::size_t folder) override {
    std::vector<std::string> names;
    for (const auto& [key, file] : fs_.files_) {
      if (ParentKey(key) != folders_[folder].path) continue;
      const std::string name = LastComponent(key);
      if (IsTemporaryName(name) || IsBackupName(name)) names.push_back(name);
    }
    return names;
  }

  static constexpr std::string_view kTemporaryPrefix = ".QUORBIX-REPORT-";
  static constexpr std::string_view kBackupPrefix = ".QUORBIX-BACKUP-";

 private:
  std::string Path(std::size_t folder, const std::string& name) const {
    const std::string& path = folders_.at(folder).path;
    return path.empty() ? MemoryFileSystem::Key(name) : path + "\\" + MemoryFileSystem::Key(name);
  }
  std::string RecordPath(std::size_t folder) const {
    return Path(folder, std::string(kCommitRecordName));
  }
  // Counts a step; throws Killed before the one to stop at, and tells whether it is to fail.
  bool Step() {
    if (!faults_) return false;
    ++steps_;
    if (fs_.killBeforeCommitStep && steps_ == *fs_.killBeforeCommitStep)
      throw MemoryFileSystem::Killed{};
    return fs_.failCommitStep && steps_ == *fs_.failCommitStep;
  }
  MemoryFileSystem& fs_;
  bool faults_;
  std::vector<CommitFolder> folders_;
  std::size_t renames_ = 0;
  std::size_t steps_ = 0;
};

namespace {

// An output of a transaction: its lines go to a hidden temporary file beside the target once
// written out.
class MemoryTemporaryWriter final : public ReportFileWriter {
 public:
  MemoryTemporaryWriter(MemoryFileSystem& fs, std::string temporary,
                        std::optional<std::size_t> failAfter)
      : fs_(fs), temporary_(std::move(temporary)), failAfter_(failAfter) {}
  ~MemoryTemporaryWriter() override {
    // Covers an output given up before or during the commit. If Finish has not run there is no
    // such file, and the removal does nothing.
    if (!keep) fs_.RemoveFile(temporary_);
  }
  void WriteLine(std::string_view text) override {
    if (failAfter_ && lines_ >= *failAfter_) throw PlatformError("write failed: " + temporary_);
    contents_.append(text);
    contents_.append("\r\n");
    ++lines_;
  }
  void Finish() override {
    // The contents are moved out, so without finished_ a second call would replace the stored file
    // by what is left of them.
    if (!finished_) fs_.AddFile(temporary_, std::move(contents_), true);
    finished_ = true;
  }
  // Only stores the temporary file; the transaction's own Commit puts it in place.
  void Commit() override { Finish(); }
  const std::string& temporary() const { return temporary_; }
  bool keep = false;  // put in place, or left by a killed run

 private:
  MemoryFileSystem& fs_;
  std::string temporary_;
  std::optional<std::size_t> failAfter_;
  std::string contents_;
  std::size_t lines_ = 0;
  bool finished_ = false;
};

std::string InFolder(const std::string& folder, std::string_view name) {
  return folder.empty() ? std::string(name) : folder + "\\" + std::string(name);
}

}  // namespace

class MemoryOutputTransaction final : public OutputTransaction {
 public:
  MemoryOutputTransaction(MemoryFileSystem& fs, std::span<const std::string> paths,
                          Diagnostics& diagnostics)
      : fs_(fs) {
    for (const std::string& path : paths) {
      keys_.push_back(MemoryFileSystem::Key(path));
      const std::string folder = ParentKey(keys_.back());
      if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
        folders_.push_back(folder);
    }
    writers_.resize(keys_.size());
    durable_.resize(keys_.size());
    for (const std::string& folder : folders_) {
      if (fs_.lockedFolders.count(folder) != 0 || fs_.heldFolders_.count(folder) != 0)
        throw PlatformError("another run holds the lock " + InFolder(folder, ".QUORBIX-LOCK"));
    }
    for (const std::string& folder : folders_) fs_.heldFolders_.insert(folder);
    try {
      MemoryCommitHost host(fs_, folders_, false);
      TidyFolders(host, diagnostics);
    } catch (...) {
      for (const std::string& folder : folders_) fs_.heldFolders_.erase(folder);
      throw;
    }
  }
  ~MemoryOutputTransaction() override {
    writers_.clear();
    for (const std::string& folder : folders_) fs_.heldFolders_.erase(folder);
  }

  ReportFileWriter& Output(std::size_t k) override {
    if (!writers_.at(k)) {
      fs_.CheckReportCreation(keys_[k]);
      writers_[k] = std::make_unique<MemoryTemporaryWriter>(
          fs_,
          InFolder(ParentKey(keys_[k]), std::string(MemoryCommitHost::kTemporaryPrefix) +
                                            std::to_string(++fs_.temporaryCount_)),
          fs_.failReportAfterLines);
    }
    return *writers_[k];
  }

  void KeepOnDisk(std::size_t k) override { durable_.at(k) = true; }

  void Commit() override {
    MemoryCommitHost host(fs_, folders_, true);
    std::vector<CommitEntry> entries;
    for (std::size_t k = 0; k < writers_.size(); ++k) {
      if (!writers_[k]) continue;
      writers_[k]->Finish();
      const std::string temporary = LastComponent(writers_[k]->temporary());
      const std::size_t folder = static_cast<std::size_t>(
          std::find(folders_.begin(), folders_.end(), ParentKey(keys_[k])) - folders_.begin());
      entries.push_back(CommitEntry{folder, LastComponent(keys_[k]), temporary,
                                    host.BackupNameOf(temporary), fs_.files_.count(keys_[k]) != 0,
                                    durable_[k]});
    }
    try {
      CommitOutputs(host, entries);
    } catch (const MemoryFileSystem::Killed&) {
      Keep();
      throw;
    } catch (const CommitLeftUnfinished&) {
      Keep();
      throw;
    }
    Keep();
  }

 private:
  // The temporary files stay: put in place, or left for the next run.
  void Keep() {
    for (auto& writer : writers_) {
      if (writer) writer->keep = true;
    }
  }

  MemoryFileSystem& fs_;
  std::vector<std::string> keys_;
  std::vector<std::string> folders_;
  std::vector<std::unique_ptr<MemoryTemporaryWriter>> writers_;
  std::vector<bool> durable_;
};

// "c:/juego//a.txt" becomes "C:\JUEGO\A.TXT". A trailing "\" is dropped except after a colon or
// when it is all there is, so "C:\" and "\" stay as they are. Other bytes are kept, whatever the
// locale.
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
  // The whole entry is replaced, so the modification time goes back to 0 and an earlier reported
  // name is lost.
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

// The reference is into the stored file: removing that file ends its life, and replacing the file
// changes what it shows.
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
  // A hidden file counts as none here and in ModificationTime, while HasFile, Contents and the
  // open methods do find it.
  if (file == nullptr || file->hidden) return std::nullopt;
  return UpperCase(file->reportedName ? *file->reportedName : LastComponent(path));
}

std::optional<std::int64_t> MemoryFileSystem::ModificationTime(std::string_view path) {
  const File* file = Find(path);
  if (file == nullptr || file->hidden) return std::nullopt;
  return file->modificationTime;
}

bool MemoryFileSystem::HiddenFileExists(std::string_view path) {
  const File* file = Find(path);
  return file != nullptr && file->hidden;
}

bool MemoryFileSystem::DirectoryExists(std::string_view path) {
  const std::string key = Key(path);
  if (directories_.count(key) != 0) return true;
  for (const auto& entry : files_) {
    for (std::string parent = ParentKey(entry.first); !parent.empty(); parent = ParentKey(parent)) {
      // A file "C:\JUEGO\A.TXT" makes both "C:\JUEGO" and "C:" exist. The second test is for a
      // root asked for as "C:\", whose key keeps its backslash. Folders above one added by
      // AddDirectory are not implied.
      if (parent == key || parent + "\\" == key) return true;
    }
  }
  return false;
}

std::optional<EntryFacts> MemoryFileSystem::FactsOf(std::string_view path) {
  const File* file = Find(path);
  if (file == nullptr) return std::nullopt;
  const std::string key = Key(path);
  return EntryFacts{!file->hidden && linkPaths.count(key) == 0, foreignPaths.count(key) == 0,
                    file->contents.size()};
}

std::vector<std::string> MemoryFileSystem::NamesIn(std::string_view path) {
  const std::string folder = Key(path);
  std::vector<std::string> names;
  for (const auto& entry : files_) {
    const std::string parent = ParentKey(entry.first);
    if (parent == folder || parent + "\\" == folder)
      names.push_back(UpperCase(LastComponent(entry.first)));
  }
  return names;
}

std::optional<FileIdentity> MemoryFileSystem::IdentityOf(std::string_view path) {
  const File* file = Find(path);
  // A stored file keeps its place in the map while it exists.
  if (file == nullptr) return std::nullopt;
  // The entry's address serves as the number: it survives AddFile on the same path, but may be
  // used again after the file is removed.
  return FileIdentity{0, reinterpret_cast<std::uintptr_t>(file)};
}

std::unique_ptr<TextFileReader> MemoryFileSystem::OpenTextFile(std::string_view path) {
  if (onOpen) onOpen(Key(path));
  // Looked up after the callback, since a pointer taken before it would dangle if the callback
  // removed the file.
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
  // Tested before the contents are copied; a file of exactly sizeLimit bytes is accepted.
  if (file->contents.size() > sizeLimit) throw LimitExceeded("too large: " + std::string(path));
  return std::make_unique<BufferedRecordReader>(
      std::make_unique<StringPositionalSource>(file->contents));
}

std::unique_ptr<ReportFileWriter> MemoryFileSystem::CreateReportFile(std::string_view path) {
  CheckReportCreation(path);
  // The line limit is copied now, so setting failReportAfterLines later does not affect this
  // writer.
  return std::make_unique<MemoryReportWriter>(*this, std::string(path), failReportAfterLines);
}

std::unique_ptr<ReportFileWriter> MemoryFileSystem::CreateNewFile(std::string_view path) {
  if (IdentityOf(path) || DirectoryExists(path)) throw NameTaken(std::string(path) + " ya existe");
  CheckReportCreation(path);
  return std::make_unique<MemoryNewFileWriter>(*this, std::string(path), failReportAfterLines);
}

void MemoryFileSystem::CheckReportCreation(std::string_view path) {
  // As on a real disk, a file can be created only in a folder that exists ("C:" alone, a
  // drive's root, always does).
  const std::string parent = ParentKey(Key(path));
  // A bare name such as "RESULT.TXT" has an empty parent and is accepted.
  const bool folderExists = parent.empty() || parent.back() == ':' || DirectoryExists(parent);
  // The flag is not cleared here, so creation goes on failing until the test resets it. A path
  // that names a directory is refused as well.
  if (failReportCreation || DirectoryExists(path) || !folderExists) {
    throw PlatformError("cannot create " + std::string(path));
  }
}

}  // namespace quorbix

namespace quorbix {

std::unique_ptr<OutputTransaction> MemoryFileSystem::BeginOutputs(
    std::span<const std::string> paths, Diagnostics& diagnostics) {
  // The transaction keeps a reference to this file system, which must outlive it.
  return std::make_unique<MemoryOutputTransaction>(*this, paths, diagnostics);
}

std::string MemoryFileSystem::FolderName(std::string_view path) {
  std::string trimmed(path);
  while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
  // "C:\JUEGO\" gives "JUEGO" in the case it was written; "C:\" is trimmed to "C:" and gives an
  // empty name. Without a separator, npos + 1 is 0 and the whole text is the name.
  const std::string name = trimmed.substr(trimmed.find_last_of("\\:") + 1);
  return name == "." || name == ".." ? std::string() : name;
}

}  // namespace quorbix

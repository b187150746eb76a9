// The commit's steps on files held in a map, in two folders, for the commit's own tests and
// its fuzz target: a host that fails, or stops dead, at the steps it is told.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/output_commit.h"

namespace quorbix::testing {

// A host whose files are a map, in two folders, that fails or stops dead ("killed": Killed is
// thrown, no std::exception, and the files stay as they are) at the steps it is told. Its
// temporary files are "tmp." and digits, the backup of each "bak." and the same digits.
class ScriptedHost final : public CommitHost {
 public:
  using Files = std::map<std::pair<std::size_t, std::string>, std::string>;
  struct Killed {};

  explicit ScriptedHost(Files& files) : files_(files) {}

  std::set<std::size_t> failAt;
  std::optional<std::size_t> killAt;
  std::size_t steps = 0;
  std::vector<std::string> log;  // each step's kind, in order
  // What ReadRecord says of a record found there, when not the run's own.
  std::optional<RecordFile> foreign;
  std::vector<CommitFolder> folders = {{"/juegos/g", {7, 100}}, {"/juegos/h", {7, 200}}};

  std::span<const CommitFolder> Folders() override { return folders; }
  bool IsTemporaryName(std::string_view name) override { return Numbered(name, "tmp."); }
  bool IsBackupName(std::string_view name) override { return Numbered(name, "bak."); }
  std::string BackupNameOf(std::string_view temporary) override {
    return "bak." + std::string(temporary.substr(4));
  }
  std::string ShownFolder(std::size_t folder) override { return folders.at(folder).path; }
  std::string Shown(std::size_t folder, std::string_view name) override {
    return folders.at(folder).path + "/" + std::string(name);
  }
  bool Exists(std::size_t folder, const std::string& name) override {
    return files_.count({folder, name}) != 0;
  }
  void Backup(std::size_t folder, const std::string& target, const std::string& backup) override {
    Step("backup");
    files_[{folder, backup}] = files_.at({folder, target});
  }
  void Rename(std::size_t folder, const std::string& from, const std::string& to) override {
    Step("rename");
    const auto found = files_.find({folder, from});
    if (found == files_.end()) throw PlatformError("no hay " + from);
    std::string bytes = std::move(found->second);
    files_.erase(found);
    files_[{folder, to}] = std::move(bytes);
  }
  void Remove(std::size_t folder, const std::string& name) override {
    log.push_back("remove");
    if (!Fails()) files_.erase({folder, name});
  }
  void WriteRecord(std::size_t folder, std::string_view bytes) override {
    Step("record");
    files_[{folder, std::string(kCommitRecordName)}] = std::string(bytes);
  }
  RecordFile ReadRecord(std::size_t folder) override {
    const auto found = files_.find({folder, std::string(kCommitRecordName)});
    if (found == files_.end()) return RecordFile{};
    if (foreign) return *foreign;
    return RecordFile{RecordFile::State::kOwn, found->second, {}, {}};
  }
  void SyncFile(std::size_t, const std::string&) override { Step("flush"); }
  void SyncFolder(std::size_t) override { Step("flush folder"); }
  std::vector<std::string> Leftovers(std::size_t folder) override {
    std::vector<std::string> names;
    for (const auto& [key, bytes] : files_) {
      if (key.first == folder && (IsTemporaryName(key.second) || IsBackupName(key.second)))
        names.push_back(key.second);
    }
    return names;
  }

 private:
  static bool Numbered(std::string_view name, std::string_view prefix) {
    return name.size() > prefix.size() && name.starts_with(prefix) &&
           name.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos;
  }
  // Counts a step: stops dead before the one to stop at, and tells whether it is to fail.
  bool Fails() {
    ++steps;
    if (killAt && steps == *killAt) throw Killed{};
    return failAt.count(steps) != 0;
  }
  void Step(const std::string& what) {
    log.push_back(what);
    if (Fails()) throw PlatformError("falla " + what);
  }
  Files& files_;
};

}  // namespace quorbix::testing

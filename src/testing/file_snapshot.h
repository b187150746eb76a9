// Every file of an in-memory file system with its contents, to compare before and after a run.
#pragma once

#include <map>
#include <set>
#include <string>

#include "testing/memory_file_system.h"

namespace quorbix::testing {

using FileSnapshot = std::map<std::string, std::string>;

inline FileSnapshot Snapshot(const MemoryFileSystem& fs) {
  FileSnapshot files;
  for (const std::string& path : fs.FilePaths()) files[path] = fs.Contents(path);
  return files;
}

// The paths that were added, removed or changed.
inline std::set<std::string> ChangedFiles(const FileSnapshot& before, const FileSnapshot& after) {
  std::set<std::string> changed;
  for (const auto& [path, contents] : before) {
    if (!after.contains(path) || after.at(path) != contents) changed.insert(path);
  }
  for (const auto& [path, contents] : after) {
    if (!before.contains(path)) changed.insert(path);
  }
  return changed;
}

}  // namespace quorbix::testing

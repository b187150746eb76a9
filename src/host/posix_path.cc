#include "host/posix_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "host/posix_error.h"
#include "platform/file_system.h"

namespace quorbix {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char UpperAZ(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `name` with a to z upper-cased: the key of a folder's index of names.
std::string UpperAZ(std::string name) {
  for (char& c : name) c = UpperAZ(c);
  return name;
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

[[noreturn]] void Reject(std::string_view what, const std::string& hostPath, int error) {
  ThrowSystemError(what, hostPath, error);
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

}  // namespace

// The names in `directory` but "." and "..", or nullopt when it does not exist. Entries the
// listing gives a type other than a link are entered in `noLinks` by their host path.
DosPathMapper::FolderListing DosPathMapper::ListDirectory(
    const std::string& directory, std::unordered_set<std::string>& noLinks) {
  const std::string listed = directory.empty() ? "." : directory;
  const std::unique_ptr<DIR, DirectoryCloser> handle(opendir(listed.c_str()));
  if (!handle) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Reject(Text850("no se puede leer el directorio"), listed, errno);
  }
  std::vector<ListedName> names;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(handle.get());
    if (entry == nullptr) {
      if (errno != 0) Reject(Text850("no se puede leer el directorio"), listed, errno);
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(ListedName{std::string(name), entry->d_type == DT_REG});
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
      noLinks.insert(Join(directory, std::string(name)));
    }
  }
  return names;
}

void DosPathMapper::TakeListing(Folder& folder, FolderListing names) {
  folder.listed = true;
  folder.names = std::move(names);
  folder.byUpperCase.clear();
  if (!folder.names) return;
  const std::vector<ListedName>& listed = *folder.names;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto [match, added] =
        folder.byUpperCase.emplace(UpperAZ(listed[i].name), CaseMatch{i, true});
    if (added) continue;
    match->second.alone = false;
    if (listed[i].name < listed[match->second.first].name) match->second.first = i;
  }
}

// The entry spelled exactly as `name` when there is one; else the first in byte order that
// matches it without regard to the case of a to z, from the folder's listing, which is read
// once however many names are looked for in it. A folder already listed answers from its
// listing alone, but for a name too long for any entry, which the host itself refuses.
DosPathMapper::Entry DosPathMapper::MatchEntry(const std::string& directory, Folder& folder,
                                               const std::string& name) {
  if (!folder.listed || name.size() > NAME_MAX) {
    const std::string exact = Join(directory, name);
    struct stat status;
    if (lstat(exact.c_str(), &status) == 0) return Entry{name, true, StatusFrom(status)};
    if (errno == ENOTDIR) return Entry{name, false, std::nullopt};
    if (errno != ENOENT) Reject(Text850("no se puede consultar"), exact, errno);
  }
  if (!folder.listed) TakeListing(folder, ListDirectory(directory, listedNoLinks_));
  if (!folder.names) return Entry{name, false, std::nullopt};
  const auto match = folder.byUpperCase.find(UpperAZ(name));
  if (match == folder.byUpperCase.end()) return Entry{name, false, std::nullopt};
  const std::vector<ListedName>& listed = *folder.names;
  if (!match->second.alone) {
    for (const ListedName& candidate : listed) {
      if (candidate.name == name) return Entry{name, true, std::nullopt, candidate.regular};
    }
  }
  const ListedName& first = listed[match->second.first];
  return Entry{first.name, true, std::nullopt, first.regular};
}

const DosPathMapper::Entry& DosPathMapper::Lookup(const std::string& directory,
                                                  const std::string& name) {
  auto folder = folders_.find(directory);
  if (folder == folders_.end()) folder = folders_.emplace(directory, Folder()).first;
  const auto known = folder->second.entries.find(name);
  if (known != folder->second.entries.end()) return known->second;
  Entry entry = MatchEntry(directory, folder->second, name);
  return folder->second.entries.emplace(name, std::move(entry)).first->second;
}

std::optional<std::vector<std::string>> DosPathMapper::ListedNames(
    const std::string& folder) const {
  const auto known = folders_.find(folder);
  if (known == folders_.end() || !known->second.listed) return std::nullopt;
  std::vector<std::string> names;
  if (known->second.names) {
    for (const ListedName& listed : *known->second.names) names.push_back(listed.name);
  }
  return names;
}

void RejectUnlessMissing(int error, const std::string& hostPath) {
  if (error != ENOENT && error != ENOTDIR)
    Reject(Text850("no se puede acceder a"), hostPath, error);
}

FileStatus StatusFrom(const struct stat& status) {
  return FileStatus{
      status.st_mode, status.st_dev, status.st_ino,
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

HostPath& DosPathMapper::Map(std::string_view dosPath) {
  const auto known = paths_.find(dosPath);
  if (known != paths_.end()) return known->second;
  const std::string key(dosPath);
  if (dosPath.find('\0') != std::string_view::npos)
    throw PlatformError(std::string(Text850("la ruta contiene un byte NUL")));
  // A path goes on from its folder's mapping, kept like its own: the files of one folder share
  // the walk to it.
  const std::size_t lastSeparator = dosPath.find_last_of("\\/");
  if (lastSeparator != std::string_view::npos && lastSeparator > 0) {
    const HostPath& folder = Map(dosPath.substr(0, lastSeparator));
    return paths_.emplace(key, MapComponents(folder, dosPath.substr(lastSeparator + 1)))
        .first->second;
  }
  HostPath start;
  std::string_view rest = dosPath;
  if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == ':') {
    const std::string variable = std::string("QUORBIX_DRIVE_") + UpperAZ(rest[0]);
    const char* directory = std::getenv(variable.c_str());
    if (directory == nullptr || *directory == '\0') {
      throw PlatformError(FormatText(Text850("la unidad {1}: no está definida ({2})"),
                                     {std::string(1, UpperAZ(rest[0])), variable}));
    }
    start.path = directory;
    rest.remove_prefix(2);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    start.path.assign(1, '/');
  }
  return paths_.emplace(key, MapComponents(start, rest)).first->second;
}

void DosPathMapper::Refresh(const std::string& folder,
                            std::optional<std::vector<std::string>> names) {
  // The folder as lookups name it: "" for the current one.
  const std::string key = folder == "." ? std::string() : folder;
  const std::string prefix = Join(key, "");
  Folder& known = folders_[key];
  known.entries.clear();
  if (names) {
    // The names given carry no types.
    std::vector<ListedName> listed;
    listed.reserve(names->size());
    for (std::string& name : *names) listed.push_back(ListedName{std::move(name), false});
    TakeListing(known, std::move(listed));
  } else {
    known = Folder();
  }
  const auto inFolder = [&](const std::string& path) {
    return path.starts_with(prefix) && path.find('/', prefix.size()) == std::string::npos;
  };
  // The names given carry no types: what the folder's entries are is no longer known.
  std::erase_if(listedNoLinks_, inFolder);
  for (auto& [dosPath, host] : paths_) {
    if (!host.path.starts_with(prefix) || host.path.find('/', prefix.size()) != std::string::npos ||
        host.path.size() == prefix.size() || host.entryName.empty())
      continue;
    const Entry& entry = Lookup(key, host.entryName);
    host.path = Join(key, entry.name);
    host.entryName = entry.name;
    host.found = entry.reachable;
    host.entryStatus = entry.status;
    host.listedRegular = entry.listedRegular;
    host.statusTaken = false;
    host.status.reset();
  }
}

HostPath DosPathMapper::MapComponents(const HostPath& start, std::string_view rest) {
  HostPath result = start;
  // The folder's status is not the file's: it is taken for the file when asked.
  result.statusTaken = false;
  result.status.reset();
  bool reachable = start.found;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view component = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (component.empty()) continue;

    std::string name = conversion_.FromCp850(component);
    result.entryStatus.reset();
    result.listedRegular = false;
    if (reachable && component != "." && component != "..") {
      const Entry& entry = Lookup(result.path, name);
      name = entry.name;
      reachable = entry.reachable;
      result.entryStatus = entry.status;
      result.listedRegular = entry.listedRegular;
    }
    result.path = Join(result.path, name);
    result.entryName = std::move(name);
  }
  if (result.path.empty()) result.path.assign(1, '.');
  result.found = reachable;
  return result;
}

}  // namespace quorbix

// DOS paths mapped onto a POSIX file system.
//
// A DOS path is CP850 text in which "\" and "/" both separate components. "X:" at its start
// names drive X, the host directory in the environment variable QUORBIX_DRIVE_X; without a
// drive, a leading separator starts at the host root and anything else at the current
// directory. Empty components are skipped, "." and ".." are left to the host. Every other
// component names the entry spelled exactly like it, else the first entry in byte order that
// equals it once a to z are upper-cased, else (nothing matches) itself as written. "*" and "?"
// are ordinary characters.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/posix_charset.h"

namespace quorbix {

// What the program asks of a file's status, kept instead of the whole struct stat: the caches
// below hold one per path, and a run's memory is mostly fresh pages.
struct FileStatus {
  mode_t mode = 0;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t modificationTime = 0;  // nanoseconds since the epoch
};

FileStatus StatusFrom(const struct stat& status);

struct HostPath {
  std::string path;       // in the locale's character set
  std::string entryName;  // the host's name for the last component, empty when there is none
  // False when the lookup found no entry for the last component or one before it: nothing is
  // there. True for a path without components to look up (".", "/", a drive's folder).
  bool found = true;
  // The last component's own status (not following a symbolic link), when its lookup took one.
  std::optional<FileStatus> entryStatus;
  // Whether its folder's listing showed the last component to be an ordinary file (no link).
  bool listedRegular = false;
  // What the path names after symbolic links, once the file system has asked (statusTaken).
  bool statusTaken = false;
  std::optional<FileStatus> status;
};

// Each component is looked up on the host once per mapper and the answer kept, and so is each
// path's mapping, so that the existence check and the opening of a file cost one lookup: a
// run's files and folders, and its working directory, stay put while it lasts. Once a folder has
// been listed, its listing answers every later lookup in it.
class DosPathMapper {
 public:
  explicit DosPathMapper(Cp850Conversion& conversion) : conversion_(conversion) {}

  // Throws PlatformError for a path the file system rejects outright: an unmapped drive, or a
  // lookup failing otherwise than with "no such file" (unreadable directory, name too long,
  // symbolic link loop, ...).
  // The mapping stays valid, and the same object, for the mapper's life.
  HostPath& Map(std::string_view dosPath);
  // What is known of `folder` (a host path) is taken again: from `names` when given (its
  // listing, just read), else from a new listing. The mappings of the files in it stay the same
  // objects, with their lookups and statuses made anew, for a folder that others may have
  // changed since: one whose lock this run has just taken.
  void Refresh(const std::string& folder, std::optional<std::vector<std::string>> names);
  // The names a listing of `folder` (a host path, "" for the current folder) showed, when the
  // mapper has listed it; empty for a folder listed and found missing.
  std::optional<std::vector<std::string>> ListedNames(const std::string& folder) const;
  // Whether a listing of its folder showed the entry at `hostPath` to be no symbolic link.
  bool ListedAsNoLink(const std::string& hostPath) const {
    return listedNoLinks_.contains(hostPath);
  }
  // Takes `status` as what `host` names now: that of the file just opened through it.
  static void TakeOpenedStatus(HostPath& host, const FileStatus& status) {
    host.status = status;
    host.statusTaken = true;
  }

 private:
  // A name of a folder's listing, and whether the listing showed it to be an ordinary file.
  struct ListedName {
    std::string name;
    bool regular;
  };
  using FolderListing = std::optional<std::vector<ListedName>>;
  // The host's entry for a component in a folder, and whether that entry exists (else the
  // components after it are taken as written).
  struct Entry {
    std::string name;
    bool reachable;
    std::optional<FileStatus> status;
    bool listedRegular = false;
  };
  // Hashes a string and a view of one alike, so that a path or name already known is found
  // without making a string of it.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  // The names of a listing that are one name once a to z are upper-cased: the first of them in
  // byte order, and whether it is the only one.
  struct CaseMatch {
    std::size_t first;
    bool alone;
  };
  // What is known of one folder: its listing once read (nullopt when the folder does not
  // exist), the listing's names by their upper-cased spelling, and the entries looked up in it
  // by the component as written.
  struct Folder {
    bool listed = false;
    FolderListing names;
    std::unordered_map<std::string, CaseMatch, TextHash, std::equal_to<>> byUpperCase;
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> entries;
  };
  // The components of `rest` looked up from `start` on.
  HostPath MapComponents(const HostPath& start, std::string_view rest);
  const Entry& Lookup(const std::string& directory, const std::string& name);
  Entry MatchEntry(const std::string& directory, Folder& folder, const std::string& name);
  // Takes `names` as the folder's listing.
  static void TakeListing(Folder& folder, FolderListing names);
  static FolderListing ListDirectory(const std::string& directory,
                                     std::unordered_set<std::string>& noLinks);

  Cp850Conversion& conversion_;
  // By the host path of the folder ("" for the current one).
  std::unordered_map<std::string, Folder, TextHash, std::equal_to<>> folders_;
  // By the DOS path as given.
  std::unordered_map<std::string, HostPath, TextHash, std::equal_to<>> paths_;
  // The host paths of entries that a listing showed to be of a type other than a link.
  std::unordered_set<std::string> listedNoLinks_;
};

// Throws PlatformError unless `error` (an errno value) means that a path does not exist.
void RejectUnlessMissing(int error, const std::string& hostPath);

}  // namespace quorbix

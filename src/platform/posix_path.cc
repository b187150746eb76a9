/*
 * Turns a DOS path in CP850 into a host path. Map settles the drive or root, then walks the
 * components from left to right, converting each one and asking Lookup for its spelling on disk.
 * Lookup remembers answers in entries_ and calls MatchEntry for new ones. Once a component is
 * missing, the rest are joined without touching the disk.
 */
#include "platform/posix_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "base/cp850.h"
#include "platform/file_system.h"
#include "platform/posix_error.h"

namespace quorbix {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Only a to z are folded; accented letters must match byte for byte.
char UpperAZ(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringAZCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAZ(a[i]) != UpperAZ(b[i])) return false;
  }
  return true;
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  // Avoids a doubled slash at the root: "/" and "etc" give "/etc".
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

[[noreturn]] void Reject(std::string_view what, const std::string& hostPath, int error) {
  ThrowSystemError(what, hostPath, error);
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

// The host entry of `directory` that component `name` names. Clears `reachable` once it is
// clear that the directory does not exist, so that later components are taken as written.
std::string MatchEntry(const std::string& directory, const std::string& name, bool& reachable) {
  const std::string exact = Join(directory, name);
  struct stat status;
  // An exact match wins over one differing in case. lstat does not follow links, so a dangling
  // link still counts as an entry.
  if (lstat(exact.c_str(), &status) == 0) return name;
  if (errno == ENOTDIR) {
    reachable = false;
    return name;
  }
  if (errno != ENOENT) Reject("no se puede consultar", exact, errno);

  const std::string listed = directory.empty() ? "." : directory;
  const std::unique_ptr<DIR, DirectoryCloser> handle(opendir(listed.c_str()));
  if (!handle) {
    if (errno == ENOENT || errno == ENOTDIR) {
      reachable = false;
      return name;
    }
    Reject("no se puede leer el directorio", listed, errno);
  }
  std::optional<std::string> best;
  for (;;) {
    // readdir returns null both at the end and on failure; only errno tells them apart, so it must
    // be zero before each call.
    errno = 0;
    const dirent* entry = readdir(handle.get());
    if (entry == nullptr) {
      if (errno != 0) Reject("no se puede leer el directorio", listed, errno);
      break;
    }
    const std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    // Among several matches the smallest in byte order wins, whatever order the directory lists
    // them in: "datos" picks "DATOS" over "Datos". The name is copied, since the next readdir may
    // overwrite the entry.
    if (EqualIgnoringAZCase(candidate, name) && (!best || candidate < *best)) best = candidate;
  }
  if (!best) {
    reachable = false;
    return name;
  }
  return *best;
}

}  // namespace

const DosPathMapper::Entry& DosPathMapper::Lookup(const std::string& directory,
                                                  const std::string& name) {
  const std::string key = Join(directory, name);
  const auto known = entries_.find(key);
  if (known != entries_.end()) return known->second;
  bool reachable = true;
  std::string entry = MatchEntry(directory, name, reachable);
  // Misses are stored as well as matches. If MatchEntry throws, nothing is stored and the next
  // call tries again.
  return entries_.emplace(key, Entry{std::move(entry), reachable}).first->second;
}

void RejectUnlessMissing(int error, const std::string& hostPath) {
  if (error != ENOENT && error != ENOTDIR) Reject("no se puede acceder a", hostPath, error);
}

HostPath DosPathMapper::Map(std::string_view dosPath) {
  // A NUL would cut the path short in the system calls, which take C strings.
  if (dosPath.find('\0') != std::string_view::npos)
    throw PlatformError("la ruta contiene un byte NUL");
  HostPath result;
  std::string_view rest = dosPath;
  if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == ':') {
    // "c:\x" reads QUORBIX_DRIVE_C; an unset or empty variable is an error.
    const std::string variable = std::string("QUORBIX_DRIVE_") + UpperAZ(rest[0]);
    const char* directory = std::getenv(variable.c_str());
    if (directory == nullptr || *directory == '\0') {
      throw PlatformError(Cp850("la unidad ").str() + UpperAZ(rest[0]) +
                          Cp850(": no está definida (").str() + variable + ")");
    }
    result.path = directory;
    rest.remove_prefix(2);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    result.path.assign(1, '/');
  }

  bool reachable = true;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view component = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    // Doubled, leading and trailing separators give empty components, so "C:\DATA" and "C:DATA"
    // map to the same path.
    if (component.empty()) continue;

    std::string name = conversion_.FromCp850(component);
    // "." and ".." are joined as written, and ".." does not make a missing path reachable again.
    if (reachable && component != "." && component != "..") {
      const Entry& entry = Lookup(result.path, name);
      name = entry.name;
      reachable = entry.reachable;
    }
    result.path = Join(result.path, name);
    result.entryName = name;
  }
  // An empty DOS path means the current directory.
  if (result.path.empty()) result.path.assign(1, '.');
  return result;
}

}  // namespace quorbix

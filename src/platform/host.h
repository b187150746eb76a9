// The process's connection to the host: the console on standard output, the file system and
// the command tail. Each operating system provides CreateHost in its own files.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"

namespace quorbix {

class Host {
 public:
  virtual ~Host() = default;
  virtual Console& console() = 0;
  virtual FileSystem& fileSystem() = 0;
  // Standard error.
  virtual Diagnostics& diagnostics() = 0;
  // The text after the program name, CP850, as the program's command tail. `pathKeys` are the
  // command-line keys of the options whose values are paths ("R"), which a host whose own
  // separator is not "\" lets the user type with it.
  virtual std::string CommandTail(std::span<const std::string_view> pathKeys) = 0;
  // The host's default language of the program's texts, QUORBIX_IDIOMA; empty when unset.
  virtual std::string LanguageVariable();
  // Flushes the console and leaves the terminal in its own colours; returns `status`.
  virtual int Finish(int status) = 0;
};

std::unique_ptr<Host> CreateHost(int argc, char** argv);

}  // namespace quorbix

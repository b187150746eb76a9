// A run's outputs on Windows, written beside their targets and put in place as one.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/file_system.h"

namespace quorbix {

// What BeginOutputs does on Windows (see FileSystem): the lock of a folder is a hidden file
// opened without sharing and deleted when closed, so that it goes with its run however the run
// ends. `paths` are the outputs as given (DOS paths, CP850).
std::unique_ptr<OutputTransaction> BeginWin32Outputs(std::span<const std::string> paths,
                                                     Diagnostics& diagnostics);

// The full path of `path` with the folder's links resolved, upper-cased as Windows compares
// names.
std::string Win32ResolvedOutputPath(std::string_view path);

}  // namespace quorbix

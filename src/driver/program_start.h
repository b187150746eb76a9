// The start of the process: the host, the run state and the run, with the one failure that can
// come before the run's own catch-all is in place.
#pragma once

#include <functional>
#include <memory>

#include "platform/host.h"

namespace quorbix {

// Creates the host, runs the program on it and returns the exit status. Running out of memory
// before the run starts (creating the host, taking the command tail) ends as error 99 too:
// without its block, since the console may not exist yet, but with the terminal left in its
// own colours when the host was made.
int StartProgram(const std::function<std::unique_ptr<Host>()>& createHost);

}  // namespace quorbix

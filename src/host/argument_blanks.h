// Arguments with blanks in them: the command tail splits at every blank, so each such argument
// reaches the program as several. The run goes on as it would; the user learns why.
#pragma once

#include <string>
#include <vector>

#include "platform/diagnostics.h"

namespace quorbix {

// Reports each argument (CP850, in order, the program's name not among them) that holds a
// blank, with the way around it.
void WarnOfBlanksInArguments(const std::vector<std::string>& arguments, Diagnostics& diagnostics);

}  // namespace quorbix

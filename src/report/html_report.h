// The HTML report: the census table on the console, then the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/run_state.h"

namespace quorbix {

// The content of the page's Author META.
std::string AuthorCredit();
// The target of the link to the program in the page's title table.
std::string_view HomePageAddress();

// The lines of the page, each to end in CR LF.
std::vector<std::string> BuildHtmlPage(const RunState& state);

void WriteHtmlReport(RunState& state);

}  // namespace quorbix

// The HTML report: the census table on the console, then the page.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "state/run_values.h"

namespace quorbix {

// The content of the page's Author META.
std::string AuthorCredit();
// The target of the link to the program in the page's title table.
std::string_view HomePageAddress();

// The lines of the page, each to end in CR LF.
std::vector<std::string> BuildHtmlPage(const ReportInput& input);
// The same lines handed one by one to `emit`, which must not keep the view: the report is
// written from them without a line of its own each.
void EmitHtmlPage(const ReportInput& input, const std::function<void(std::string_view)>& emit);

}  // namespace quorbix

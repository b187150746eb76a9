// The standings page's style sheet, standings_page.css, built into the program.
#pragma once

#include <string_view>

namespace quorbix {

std::string_view StandingsPageStyle();

}  // namespace quorbix

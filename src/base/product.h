// The program's name and version as its screens and reports show them.
#pragma once

#include <string_view>

#include "base/message_catalogue.h"

namespace quorbix {

#ifndef QUORBIX_VERSION
#error "QUORBIX_VERSION comes from the project version in CMakeLists.txt"
#endif

inline constexpr std::string_view kProductLabel = "Quorbix " QUORBIX_VERSION;
// The credits text of the help screen and the banners (Spanish: shown through Text).
inline constexpr std::string_view kCreditsText =
    TextId("Recuento de planetas por sector para VGA Planets");

}  // namespace quorbix

// The files a game folder holds for each race, as the host names them.
#pragma once

#include <string>

namespace quorbix {

// A race's planet file PDATAn.DAT, turn file GENn.DAT and result file PLAYERn.RST.
enum class RaceFile { kPlanets, kTurn, kResult };

inline constexpr RaceFile kRaceFiles[] = {RaceFile::kPlanets, RaceFile::kTurn, RaceFile::kResult};

// The name of race `race`'s file of the kind `file` ("PDATA3.DAT").
std::string RaceFileName(RaceFile file, int race);

}  // namespace quorbix

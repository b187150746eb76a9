// The census alone on the heaviest legal game, the one bench/make_games.py writes as WORST:
// 11 planet files of 500 owned planets, 256 rectangles in a 16 x 16 grid over 1000..3000 whose
// cells overlap their neighbours by 20 units, highest sector 255.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "gamedata/planet_census.h"
#include "testing/game_files.h"

namespace quorbix {
namespace {

using testing::Game;
using testing::PlanetFile;
using testing::PlanetFilePath;
using testing::PlanetRecord;

void FillWorstGame(Game& game) {
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 16; ++column) {
      const float x1 = static_cast<float>(1000 + column * 125 - 20);
      const float y1 = static_cast<float>(3000 - row * 125 + 20);
      game.AddRectangle(static_cast<float>(std::min(row * 16 + column + 1, 255)), x1, y1, x1 + 165,
                        y1 - 165);
    }
  }
  std::mt19937 random(1996);
  std::uniform_int_distribution<int> position(1000, 3000);
  for (int id = 1; id <= 500; ++id) game.PlacePlanet(id, position(random), position(random));
  for (int race = 1; race <= kRaceCount; ++race) {
    std::vector<PlanetRecord> records;
    for (int id = 1; id <= 500; ++id) records.push_back({race, id});
    game.fs.AddFile(PlanetFilePath(race), PlanetFile(records));
  }
}

void BM_CensusOfTheWorstLegalGame(benchmark::State& run) {
  Game game;
  FillWorstGame(game);
  for (auto _ : run) {
    const Census census = CountPlanets(game.context, NoProgress::Instance(), game.settings,
                                       game.sectors, game.starMap);
    benchmark::DoNotOptimize(census.counts);
  }
}
BENCHMARK(BM_CensusOfTheWorstLegalGame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorbix

BENCHMARK_MAIN();

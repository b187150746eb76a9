// Quorbix: counts the planets each race owns in each sector of a VGA Planets sector game.
#include "driver/program_start.h"

int main(int argc, char** argv) {
  return quorbix::StartProgram([&] { return quorbix::CreateHost(argc, argv); });
}

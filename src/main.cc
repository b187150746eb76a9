// Quorbix: counts the planets each race owns in each sector of a VGA Planets sector game.
#include "driver/run_sequence.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  const auto host = quorbix::CreateHost(argc, argv);
  quorbix::RunState state(host->console(), host->fileSystem(), host->CommandTail(),
                          host->diagnostics());
  return host->Finish(quorbix::RunProgram(state));
}

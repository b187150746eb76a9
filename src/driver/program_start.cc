/*
 * Builds the run state on the host's file system and diagnostics, and passes the run's status
 * through the host's Finish.
 */
#include "driver/program_start.h"

#include <new>

#include "base/error_codes.h"
#include "driver/run_sequence.h"
#include "state/option_table.h"

namespace quorbix {

int StartProgram(const std::function<std::unique_ptr<Host>()>& createHost) {
  // Declared outside the try so the handler can reach it; still null there when createHost itself
  // threw.
  std::unique_ptr<Host> host;
  try {
    host = createHost();
    RunContext context(host->fileSystem(), host->diagnostics());
    context.hostLanguage = host->LanguageVariable();
    const std::string commandTail = host->CommandTail(CommandPathKeys());
    return host->Finish(RunProgram(host->console(), context, commandTail));
  } catch (const std::bad_alloc&) {
    const int status = ExitStatus(ErrorCode::kUnexpected);
    return host ? host->Finish(status) : status;
  }
}

}  // namespace quorbix

#include "report/text_report.h"

namespace quorbix {

void WriteTextReport(RunState&) {}

}  // namespace quorbix

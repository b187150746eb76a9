#include "report/html_report.h"

namespace quorbix {

void WriteHtmlReport(RunState&) {}

}  // namespace quorbix

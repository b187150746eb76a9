#include "driver/output_check.h"

#include <optional>
#include <string>
#include <vector>

#include "base/cp850.h"
#include "base/text_helpers.h"
#include "state/error_blocks.h"

namespace quorbix {

namespace {

[[noreturn]] void RefuseOutput(RunContext& context, const std::string& output,
                               const std::string& other, std::string_view otherRole) {
  FileSystem& files = context.fileSystem;
  const std::string hostOutput = files.HostPathText(output);
  const std::string hostOther = files.HostPathText(other);
  // The other file is named only when the host spells it otherwise, not only in letter case.
  const std::string which = UpperCase(hostOther) == UpperCase(hostOutput)
                                ? " es un archivo "
                                : " es el mismo archivo que " + hostOther + ", ";
  context.diagnostics.Report(hostOutput + which + std::string(otherRole) + "; no se escribe nada");
  ReportErrorWithLine(ErrorCode::kReportReplacesGameFile, TrimSpaces(output));
}

}  // namespace

void CheckOutputsReplaceNoInput(RunContext& context, const OutputPlan& plan) {
  FileSystem& files = context.fileSystem;
  const std::vector<std::string> outputFiles = plan.Paths();
  // Two outputs of one name would be written one over the other, whether the file exists yet
  // or not.
  for (std::size_t k = 0; k < outputFiles.size(); ++k) {
    for (std::size_t j = k + 1; j < outputFiles.size(); ++j) {
      if (UpperCase(TrimSpaces(outputFiles[k])) == UpperCase(TrimSpaces(outputFiles[j]))) {
        RefuseOutput(context, outputFiles[j], outputFiles[k], Cp850("que también se escribe"));
      }
    }
  }
  // Only outputs that exist can be some other file: most runs look no further.
  std::vector<std::optional<FileIdentity>> outputs;
  bool anyExists = false;
  for (const std::string& output : outputFiles) {
    outputs.push_back(files.IdentityOf(output));
    anyExists = anyExists || outputs.back().has_value();
  }
  if (!anyExists) return;
  for (const std::string& input : context.inputFiles) {
    const std::optional<FileIdentity> identity = files.IdentityOf(input);
    if (!identity) continue;
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      if (outputs[k] == identity)
        RefuseOutput(context, outputFiles[k], input, "que la partida lee");
    }
  }
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    for (std::size_t j = k + 1; j < outputs.size(); ++j) {
      if (outputs[k] && outputs[k] == outputs[j]) {
        RefuseOutput(context, outputFiles[j], outputFiles[k], Cp850("que también se escribe"));
      }
    }
  }
}

}  // namespace quorbix

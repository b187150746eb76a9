// Diagnostics that keep their lines: the test double for standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/diagnostics.h"

namespace quorbix {

class RecordingDiagnostics final : public Diagnostics {
 public:
  // Each reported text, without "quorbix: " and the line end.
  void Report(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

}  // namespace quorbix

// Diagnostics that keep every line reported: the test double for standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/diagnostics.h"

namespace quorbix {

class RecordingDiagnostics final : public Diagnostics {
 public:
  void Report(std::string_view text) override { lines.emplace_back(text); }
  // The CP850 texts, without "quorbix: " and the line end.
  std::vector<std::string> lines;
};

}  // namespace quorbix

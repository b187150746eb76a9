// A writer that keeps the lines of an output in memory, for the callers that want them as a
// list: one by one, however many lines it is handed at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace quorbix {

class LineCollector : public ReportFileWriter {
 public:
  // `text` is one line, or several each but the last ended in CR LF.
  void WriteLine(std::string_view text) override {
    for (std::size_t end; (end = text.find("\r\n")) != std::string_view::npos;
         text.remove_prefix(end + 2))
      lines.emplace_back(text.substr(0, end));
    lines.emplace_back(text);
  }
  void Commit() override {}

  std::vector<std::string> lines;
};

}  // namespace quorbix

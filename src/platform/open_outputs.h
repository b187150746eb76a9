// The writers of a file system's open transaction, handed out by path to code that creates its
// outputs with CreateReportFile one at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quorbix {

class OpenOutputs {
 public:
  // `keys` name the outputs as Borrow is given them, in the transaction's order.
  void Open(OutputTransaction& transaction, std::vector<std::string> keys);
  void Close(const OutputTransaction& transaction);
  // A writer into the open transaction's output of that key, or null when there is none; its
  // Commit() only writes the output out.
  std::unique_ptr<ReportFileWriter> Borrow(const std::string& key);

 private:
  OutputTransaction* transaction_ = nullptr;
  std::vector<std::string> keys_;
};

}  // namespace quorbix

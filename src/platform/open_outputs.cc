/*
 * Lends out the writers of one open transaction by key. Open records the transaction and its keys,
 * Borrow wraps the writer at the key's index, and Close ends the lending.
 */
#include "platform/open_outputs.h"

#include <algorithm>

namespace quorbix {

namespace {

class BorrowedOutput final : public ReportFileWriter {
 public:
  explicit BorrowedOutput(ReportFileWriter& output) : output_(output) {}
  void WriteLine(std::string_view text) override { output_.WriteLine(text); }
  void Finish() override { output_.Finish(); }
  void Commit() override { output_.Finish(); }

 private:
  // Not owned: the transaction's writer must outlive this wrapper.
  ReportFileWriter& output_;
};

}  // namespace

void OpenOutputs::Open(OutputTransaction& transaction, std::vector<std::string> keys) {
  transaction_ = &transaction;
  keys_ = std::move(keys);
}

void OpenOutputs::Close(const OutputTransaction& transaction) {
  // Closing a transaction other than the current one leaves the current one open.
  if (transaction_ != &transaction) return;
  transaction_ = nullptr;
  keys_.clear();
}

std::unique_ptr<ReportFileWriter> OpenOutputs::Borrow(const std::string& key) {
  if (transaction_ == nullptr) return nullptr;
  const auto found = std::find(keys_.begin(), keys_.end(), key);
  if (found == keys_.end()) return nullptr;
  return std::make_unique<BorrowedOutput>(
      transaction_->Output(static_cast<std::size_t>(found - keys_.begin())));
}

}  // namespace quorbix

// Diagnostics: a line on standard error for each error or warning, naming its cause, beside
// the console's fixed blocks. The text is CP850 like the console's; the host converts it.
#pragma once

#include <string_view>

namespace quorbix {

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // Writes "quorbix: ", the text and a line end.
  virtual void Report(std::string_view text) = 0;
};

// Drops every diagnostic: for runs whose standard error nobody reads.
class NoDiagnostics final : public Diagnostics {
 public:
  void Report(std::string_view) override {}
  static NoDiagnostics& Instance() {
    static NoDiagnostics none;
    return none;
  }
};

}  // namespace quorbix

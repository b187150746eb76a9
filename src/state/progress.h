// What a phase tells the run while it works, for the console's progress lines: the run, not the
// phase, decides what the console shows.
#pragma once

#include "state/run_values.h"

namespace quorbix {

class Progress {
 public:
  virtual ~Progress() = default;
  // The configuration's settings part is read, giving `settings`; its sectors come next.
  virtual void SectorsStarted(const RunSettings& settings) = 0;
  // The census has counted race `race`'s planet file.
  virtual void RaceCounted(int race) = 0;
};

// Tells nobody: for phases run outside a whole run.
class NoProgress final : public Progress {
 public:
  void SectorsStarted(const RunSettings&) override {}
  void RaceCounted(int) override {}
  static NoProgress& Instance() {
    static NoProgress none;
    return none;
  }
};

}  // namespace quorbix

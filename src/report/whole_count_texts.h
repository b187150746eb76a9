// Texts made from a whole count, each made once and kept: the census tables repeat a few counts
// in thousands of cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"

namespace quorbix {

// The counts kept are the whole ones from 0 to kMaxPlanetId: a count is at most one for each
// planet, but where a race file names a planet more than once.
class WholeCountTexts {
 public:
  // `count` as a count kept, when it is one.
  static std::optional<int> Kept(float count) {
    if (!(count >= 0 && count <= kMaxPlanetId)) return std::nullopt;
    const auto whole = static_cast<int>(count);
    if (static_cast<float>(whole) != count) return std::nullopt;
    return whole;
  }

  // The text of a kept count, which `make(text, count)` appends to `text` the first time.
  template <typename Make>
  std::string_view Of(int count, Make&& make) {
    const auto index = static_cast<std::size_t>(count);
    if (index >= texts_.size()) texts_.resize(index + 1);
    Text& text = texts_[index];
    if (!text.made) {
      text.at = static_cast<std::uint32_t>(made_.size());
      make(made_, count);
      text.size = static_cast<std::uint32_t>(made_.size() - text.at);
      text.made = true;
    }
    return std::string_view(made_.data() + text.at, text.size);
  }

 private:
  struct Text {
    std::uint32_t at = 0;
    std::uint32_t size = 0;
    bool made = false;
  };
  std::string made_;  // the texts made so far, one after another
  // Grown to the largest count asked for, which is most often small: a table for every count a
  // column may hold would be fresh memory for each column of every run.
  std::vector<Text> texts_;
};

}  // namespace quorbix

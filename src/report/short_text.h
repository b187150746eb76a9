// Short texts put by one copy of fixed size, for the lines a report repeats hundreds of times:
// the numbers of a drawing, the cells of a table.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "report/xml_text.h"

namespace quorbix {

// A short text kept for the lines that repeat it: a number, or the end of an element. It is
// put as one copy of fixed size, which needs no call, and the end moved back to its length;
// where it is put, kCapacity characters must be free.
class ShortText {
 public:
  static constexpr std::size_t kCapacity = 48;

  ShortText() = default;
  explicit ShortText(double number)
      : length_(static_cast<std::size_t>(PutXmlNumber(chars_.data(), number) - chars_.data())) {}

  // Appends `text`, which must fit.
  ShortText& operator+=(std::string_view text) {
    if (text.size() > kCapacity - length_) throw std::length_error("short text overflow");
    std::copy(text.begin(), text.end(), chars_.begin() + static_cast<std::ptrdiff_t>(length_));
    length_ += text.size();
    return *this;
  }
  ShortText& operator+=(const ShortText& text) { return *this += text.View(); }

  std::string_view View() const { return {chars_.data(), length_}; }
  char* PutAt(char* out) const {
    std::memcpy(out, chars_.data(), kCapacity);
    return out + length_;
  }

 private:
  std::array<char, kCapacity> chars_{};
  std::size_t length_ = 0;
};

// Puts a literal at `out`: its length is known here, so the copy needs no call.
template <std::size_t N>
char* Put(char* out, const char (&literal)[N]) {
  return std::copy_n(literal, N - 1, out);
}

}  // namespace quorbix

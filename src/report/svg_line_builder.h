// The lines of an SVG drawing, built in one buffer kept from line to line, and the short texts
// they repeat: a drawing of hundreds of planets and rectangles costs no allocation per line.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/file_system.h"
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

// A number that often repeats from one line to the next, as the size of a grid's rectangles
// or the row they lie in: the text of the last is kept and put again while the number lasts.
class RepeatedNumber {
 public:
  char* PutAt(char* out, double value) {
    if (!(value == last_)) {
      last_ = value;
      text_ = ShortText(value);
    }
    return text_.PutAt(out);
  }

 private:
  double last_ = std::numeric_limits<double>::quiet_NaN();
  ShortText text_;
};

// Puts a literal at `out`: its length is known here, so the copy needs no call.
template <std::size_t N>
char* Put(char* out, const char (&literal)[N]) {
  return std::copy_n(literal, N - 1, out);
}

// More than any element line put directly takes: its literals, four numbers and a kept text.
constexpr std::size_t kElementRoom = 256;

// The picture's lines, each built in one buffer kept from line to line and handed to the
// report writer once complete, so that a line costs no allocation.
class LineBuilder {
 public:
  explicit LineBuilder(ReportFileWriter& out) : out_(out), text_(512, '\0') { Rewind(); }
  LineBuilder(const LineBuilder&) = delete;
  LineBuilder& operator=(const LineBuilder&) = delete;

  LineBuilder& operator<<(std::string_view text) {
    Room(text.size());
    end_ = std::copy(text.begin(), text.end(), end_);
    return *this;
  }
  template <std::size_t N>
  LineBuilder& operator<<(const char (&literal)[N]) {
    Room(N - 1);
    end_ = Put(end_, literal);
    return *this;
  }
  LineBuilder& operator<<(double value) {
    Room(kMaxXmlNumberLength);
    end_ = PutXmlNumber(end_, value);
    return *this;
  }
  LineBuilder& operator<<(int value) {
    Room(kMaxXmlNumberLength);
    end_ = PutXmlInteger(end_, value);
    return *this;
  }
  LineBuilder& operator<<(const ShortText& text) {
    Room(ShortText::kCapacity);
    end_ = text.PutAt(end_);
    return *this;
  }

  // An attribute, with the blank before it.
  template <std::size_t N, typename Value>
  LineBuilder& Set(const char (&key)[N], const Value& value) {
    return *this << " " << key << "=\"" << value << "\"";
  }

  // The end of the line so far, with kElementRoom characters free after it, for the lines
  // written once per planet or rectangle: they are put there directly and End() given the
  // end of what was put.
  char* Open() {
    Room(kElementRoom);
    return end_;
  }
  // The same with `more` characters free beyond kElementRoom, for a line that also puts a
  // text of that length.
  char* Open(std::size_t more) {
    Room(kElementRoom + more);
    return end_;
  }
  void End(char* end) {
    end_ = end;
    End();
  }
  // The line goes on from `end`, the end of what was put since Open().
  void Extend(char* end) { end_ = end; }

  // Writes the line built so far and starts the next.
  void End() {
    out_.WriteLine(std::string_view(text_.data(), static_cast<std::size_t>(end_ - text_.data())));
    end_ = text_.data();
  }
  // Writes a line given whole.
  void Write(std::string_view line) { out_.WriteLine(line); }

 private:
  void Room(std::size_t more) {
    if (static_cast<std::size_t>(limit_ - end_) < more) Grow(more);
  }
  void Grow(std::size_t more) {
    const auto used = static_cast<std::size_t>(end_ - text_.data());
    text_.resize(std::max(2 * text_.size(), used + more));
    Rewind();
    end_ += used;
  }
  void Rewind() {
    end_ = text_.data();
    limit_ = text_.data() + text_.size();
  }

  ReportFileWriter& out_;
  std::string text_;  // the line from its start to end_; room up to limit_
  char* end_ = nullptr;
  char* limit_ = nullptr;
};

}  // namespace quorbix

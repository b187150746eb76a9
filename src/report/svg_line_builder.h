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
#include "report/short_text.h"
#include "report/xml_text.h"

namespace quorbix {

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

// More than any element line put directly takes: its literals, four numbers and a kept text.
constexpr std::size_t kElementRoom = 256;

// The picture's lines, built in one buffer and handed to the report writer some kilobytes at a
// time, each line ended in CR LF as the writer ends a line: a line costs neither an allocation
// nor a call of the writer. Flush() hands over the last lines.
class LineBuilder {
 public:
  // The lines kept before they are handed over.
  static constexpr std::size_t kFlushSize = 16 * 1024;

  explicit LineBuilder(ReportFileWriter& out) : out_(out), text_(kFlushSize + 1024, '\0') {
    Rewind();
  }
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

  // Ends the line built so far and starts the next.
  void End() {
    Room(2);
    end_ = Put(end_, "\r\n");
    if (static_cast<std::size_t>(end_ - text_.data()) >= kFlushSize) Flush();
  }
  // A line given whole.
  void Write(std::string_view line) {
    *this << line;
    End();
  }
  // Hands the lines ended so far to the writer, as one text whose last line end it puts back.
  void Flush() {
    const auto used = static_cast<std::size_t>(end_ - text_.data());
    if (used >= 2) out_.WriteLine(std::string_view(text_.data(), used - 2));
    end_ = text_.data();
  }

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

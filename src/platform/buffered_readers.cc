#include "platform/buffered_readers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace quorbix {

namespace {
constexpr int kCtrlZ = 26;
constexpr int kEnd = -1;

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHigh = 0x8080808080808080;

// The high bit of each byte of `word` that is `byte`. A byte more significant than such a byte
// may be marked too, where the borrow of the subtraction reaches it; a less significant one
// never is.
std::uint64_t BytesEqualTo(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & kHigh;
}

// True when a byte of `word` is below 32, as line ends and Ctrl-Z are.
bool HoldsControlCode(std::uint64_t word) { return ((word - kOnes * 32) & ~word & kHigh) != 0; }

// The first line end (CR or LF) or Ctrl-Z from `p` on, or `stop`: eight bytes are tested at a
// time, then the last ones singly. A word without control codes, the usual text, needs one test.
const char* FindLineBreak(const char* p, const char* stop) {
  while (stop - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (HoldsControlCode(word)) {
      const std::uint64_t marks =
          BytesEqualTo(word, '\r') | BytesEqualTo(word, '\n') | BytesEqualTo(word, kCtrlZ);
      if (marks != 0) {
        // The least significant marked byte is exact; it comes first in memory when the word
        // is little-endian, and otherwise the word's bytes are looked at singly below.
        if constexpr (std::endian::native == std::endian::little) {
          return p + std::countr_zero(marks) / 8;
        }
        break;
      }
    }
    p += 8;
  }
  while (p != stop && *p != '\r' && *p != '\n' && *p != kCtrlZ) ++p;
  return p;
}
}  // namespace

BufferedTextReader::BufferedTextReader(std::unique_ptr<ByteSource> source, std::size_t bufferSize)
    : source_(std::move(source)), bufferSize_(std::max<std::size_t>(bufferSize, 1)) {
  buffer_.reset(new char[bufferSize_]);
}

int BufferedTextReader::Peek() {
  if (ended_) return kEnd;
  if (position_ == filled_) {
    filled_ = source_->Read(buffer_.get(), bufferSize_);
    position_ = 0;
    if (filled_ == 0) {
      ended_ = true;
      return kEnd;
    }
  }
  const int c = static_cast<unsigned char>(buffer_[position_]);
  if (c == kCtrlZ) {
    ended_ = true;
    return kEnd;
  }
  return c;
}

bool BufferedTextReader::ReadLine(std::string& line, std::size_t maxLength) {
  line.clear();
  if (Peek() == kEnd) return false;
  // A terminator followed by the end of the file does not begin another line, so a line
  // exists as soon as one byte of it (its terminator included) is there. The bytes up to the
  // next terminator are taken a buffer's stretch at a time.
  for (;;) {
    const char* const start = buffer_.get() + position_;
    const char* const stop = buffer_.get() + filled_;
    const char* const p = FindLineBreak(start, stop);
    const std::size_t length = static_cast<std::size_t>(p - start);
    if (line.size() < maxLength) line.append(start, std::min(length, maxLength - line.size()));
    position_ += length;
    if (p != stop) break;
    if (Peek() == kEnd) return true;
  }
  // At a terminator or a Ctrl-Z, still in the buffer: the terminator ends the line, Ctrl-Z the
  // file.
  const char terminator = buffer_[position_];
  if (terminator == kCtrlZ) {
    ended_ = true;
    return true;
  }
  ++position_;
  if (terminator == '\r' && Peek() == '\n') ++position_;
  return true;
}

BufferedRecordReader::BufferedRecordReader(std::unique_ptr<PositionalSource> source,
                                           std::size_t windowSize)
    : source_(std::move(source)), windowSize_(std::max<std::size_t>(windowSize, 1)) {}

std::size_t BufferedRecordReader::ReadSome(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t delivered = 0;
  while (delivered < out.size()) {
    const std::uint64_t want = offset + delivered;
    const bool inWindow =
        windowValid_ && want >= windowStart_ && want < windowStart_ + windowFilled_;
    if (!inWindow && out.size() - delivered >= windowSize_ / 2) {
      // A large read goes straight into the caller's buffer.
      delivered += source_->ReadAt(want, reinterpret_cast<char*>(out.data() + delivered),
                                   out.size() - delivered);
      break;
    }
    if (!inWindow) {
      // A window that ended short already reached the end of the file.
      if (windowValid_ && windowFilled_ < windowSize_ && want >= windowStart_ + windowFilled_) {
        break;
      }
      // Taken only when a read needs it: a file read in large pieces never does.
      if (!window_) window_.reset(new char[windowSize_]);
      windowStart_ = want;
      windowFilled_ = source_->ReadAt(want, window_.get(), windowSize_);
      windowValid_ = true;
      if (windowFilled_ == 0) break;
    }
    const std::size_t from = static_cast<std::size_t>(want - windowStart_);
    const std::size_t n = std::min(out.size() - delivered, windowFilled_ - from);
    std::memcpy(out.data() + delivered, window_.get() + from, n);
    delivered += n;
  }
  return delivered;
}

}  // namespace quorbix

/*
 * Tests the line splitting and the windowed record reads over a source held in memory. The same
 * data is read with several buffer, chunk and window sizes, since the results must not depend on
 * where one host read stops and the next begins.
 */
#include "platform/buffered_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace quorbix {
namespace {

// Hands out its bytes at most `chunk` at a time, as a pipe or a slow disk may.
class ChunkedSource : public ByteSource, public PositionalSource {
 public:
  ChunkedSource(std::string data, std::size_t chunk) : data_(std::move(data)), chunk_(chunk) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    // Returns 0 only once the data is used up, provided chunk_ and size are nonzero; the text
    // reader takes 0 as the end of the file.
    const std::size_t n = std::min({size, chunk_, data_.size() - position_});
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return n;
  }
  // Ignores chunk_, because a PositionalSource may return fewer bytes than asked only at the end.
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= data_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(size, data_.size() - offset);
    std::memcpy(buffer, data_.data() + offset, n);
    return n;
  }

 private:
  std::string data_;
  std::size_t chunk_;
  std::size_t position_ = 0;
};

std::vector<std::string> Lines(const std::string& data, std::size_t bufferSize, std::size_t chunk,
                               std::size_t maxLength = 80) {
  BufferedTextReader reader(std::make_unique<ChunkedSource>(data, chunk), bufferSize);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, maxLength)) lines.push_back(line);
  // The junk shows that a failed ReadLine clears the line, and that reading again after the end
  // still fails.
  line = "junk";
  EXPECT_FALSE(reader.ReadLine(line, maxLength));
  EXPECT_EQ(line, "");
  return lines;
}

TEST(BufferedTextReader, SplitsLines) {
  using L = std::vector<std::string>;
  const std::vector<std::pair<std::string, L>> cases = {
      {"", L{}},
      {"a\r\nb\r\n", L{"a", "b"}},
      {"a\nb", L{"a", "b"}},
      {"a\rb\r", L{"a", "b"}},
      {"a\r\r\nb", L{"a", "", "b"}},
      {"a\n\r", L{"a", ""}},
      {"\n\n", L{"", ""}},
      {"ab\x1a"
       "cd\r\nef",
       L{"ab"}},
      {"ab\r\n\x1a"
       "cd",
       L{"ab"}},
      {"ab\r\x1a\n", L{"ab"}},
      {"\x1a", L{}},
      {"\t x \r\n", L{"\t x "}},
  };
  for (const auto& [data, expected] : cases) {
    // With one-byte buffers or chunks, a CR and its LF arrive in separate reads, yet must still
    // count as one line end.
    for (const std::size_t bufferSize : {1u, 2u, 65536u}) {
      for (const std::size_t chunk : {1u, 3u, 65536u}) {
        EXPECT_EQ(Lines(data, bufferSize, chunk), expected)
            << "buffer " << bufferSize << " chunk " << chunk;
      }
    }
  }
}

// Line ends are looked for eight bytes at a time: each may fall anywhere in such a stretch,
// after other control codes and bytes above 127.
TEST(BufferedTextReader, FindsLineEndsAtAnyPlace) {
  for (std::size_t length = 0; length < 20; ++length) {
    std::string line;
    // The tab is below 32, so it sets off the control code test without being a line end, and the
    // search must go on past it.
    for (std::size_t i = 0; i < length; ++i) line += "x\t\xE9\x80\x7F "[i % 6];
    for (const std::string terminator : {"\r\n", "\n", "\r", "\x1a"}) {
      const std::string data = line + terminator + "next line";
      // Ctrl-Z ends the file, and right at its start leaves no line at all.
      std::vector<std::string> expected = {line, "next line"};
      if (terminator == "\x1a") expected.resize(line.empty() ? 0 : 1);
      EXPECT_EQ(Lines(data, 65536, 65536), expected) << "length " << length;
    }
  }
}

TEST(BufferedTextReader, CutsLongLinesAndSkipsTheirRest) {
  const std::string data = std::string(100, 'x') + "yz\r\nnext\r\n";
  EXPECT_EQ(Lines(data, 16, 7, 80), (std::vector<std::string>{std::string(80, 'x'), "next"}));
  // The first buffer holds "abcd", of which "abc" is kept; "ef" comes with the next one and is
  // skipped up to the line end.
  EXPECT_EQ(Lines("abcdef\nxy", 4, 4, 3), (std::vector<std::string>{"abc", "xy"}));
}

TEST(BufferedRecordReader, ReadsAcrossWindowsAndZeroFillsPastTheEnd) {
  std::string data;
  // The byte at offset i is i + 1, so the values run from 1 to 100 and none can be mistaken for
  // the zero fill.
  for (int i = 0; i < 100; ++i) data.push_back(static_cast<char>(i + 1));
  // Window 1 sends every read straight to the source, as half of it is 0. With 7, the 13-byte read
  // at offset 0 takes 7 bytes from the window and the other 6 directly. With 65536 all reads use
  // the window.
  for (const std::size_t window : {1u, 7u, 65536u}) {
    BufferedRecordReader reader(std::make_unique<ChunkedSource>(data, 1), window);
    // Forwards, backwards and past the end, in sizes that straddle the windows.
    for (const std::uint64_t offset : {0u, 3u, 95u, 1u, 50u, 99u, 100u, 250u, 6u}) {
      for (const std::size_t size : {1u, 6u, 13u}) {
        std::vector<std::uint8_t> out(size, 0xEE);
        // For offset 95 and size 13 the file holds 5 bytes, so the remaining 8 must be zero.
        const std::size_t held =
            offset < data.size() ? std::min<std::size_t>(size, data.size() - offset) : 0;
        EXPECT_EQ(reader.ReadAt(offset, out), held) << window << " " << offset << " " << size;
        for (std::size_t i = 0; i < size; ++i) {
          const std::uint8_t expected = i < held ? static_cast<std::uint8_t>(offset + i + 1) : 0;
          ASSERT_EQ(out[i], expected) << window << " " << offset << " " << size << " byte " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorbix

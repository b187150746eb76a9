// Buffered readers shared by every file system: the line splitting of text files and the
// windowed reading of record files, over whatever reads the host's bytes. They keep the number
// of host reads independent of the number of lines and records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quorbix {

// Reads a file's bytes in order. Returns 0 at the end; throws PlatformError on failure.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// Reads a file's bytes at a position. Returns fewer than `size` bytes only at the end.
class PositionalSource {
 public:
  virtual ~PositionalSource() = default;
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};

class BufferedTextReader : public TextFileReader {
 public:
  explicit BufferedTextReader(std::unique_ptr<ByteSource> source,
                              std::size_t bufferSize = 64 * 1024);
  bool ReadLine(std::string& line, std::size_t maxLength) override;

 private:
  // The next byte, left unread, or -1 at the end of the file (its physical end or a Ctrl-Z).
  int Peek();

  std::unique_ptr<ByteSource> source_;
  // Left uninitialised: only the bytes a read delivers are looked at.
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferSize_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
};

class BufferedRecordReader : public RecordFileReader {
 public:
  explicit BufferedRecordReader(std::unique_ptr<PositionalSource> source,
                                std::size_t windowSize = 64 * 1024);
  std::size_t ReadSome(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::unique_ptr<PositionalSource> source_;
  std::unique_ptr<char[]> window_;
  std::size_t windowSize_;
  std::uint64_t windowStart_ = 0;
  std::size_t windowFilled_ = 0;
  bool windowValid_ = false;
};

}  // namespace quorbix

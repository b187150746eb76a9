// Little-endian words of the game's binary files, decoded byte by byte so that the host's byte
// order and alignment never matter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorbix {

inline std::uint16_t ReadUInt16LE(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Words of 32768 and above read as negative numbers.
inline std::int16_t ReadInt16LE(std::span<const std::uint8_t> bytes, std::size_t offset) {
  const std::uint16_t word = ReadUInt16LE(bytes, offset);
  return static_cast<std::int16_t>(word >= 0x8000 ? static_cast<int>(word) - 0x10000 : word);
}

inline std::int32_t ReadInt32LE(std::span<const std::uint8_t> bytes, std::size_t offset) {
  const std::uint32_t word = static_cast<std::uint32_t>(ReadUInt16LE(bytes, offset)) |
                             static_cast<std::uint32_t>(ReadUInt16LE(bytes, offset + 2)) << 16;
  return word >= 0x80000000u
             ? static_cast<std::int32_t>(static_cast<std::int64_t>(word) - 0x100000000)
             : static_cast<std::int32_t>(word);
}

}  // namespace quorbix

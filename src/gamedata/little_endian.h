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

}  // namespace quorbix

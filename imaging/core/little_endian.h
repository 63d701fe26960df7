// Little-endian fields of the BMP, icon and PCX headers. Callers check the bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace bj::imaging {

inline std::uint16_t Le16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

inline std::int32_t LeS32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int32_t>(Le32(bytes, at));
}

}  // namespace bj::imaging

#pragma once
// Check byte of a radio frame: CRC-8/MAXIM (the 1-Wire CRC), polynomial 0x31 processed
// reflected as 0x8C, initial value 0, no final XOR. "123456789" gives 0xA1.

#include <cstddef>
#include <cstdint>

namespace shared {

/// CRC-8/MAXIM of `length` bytes.
std::uint8_t ComputeCrc8(const std::uint8_t* bytes, std::size_t length);

}  // namespace shared

/*
 * Computes the check byte one input byte at a time, using a table built at compile time.
 */
#include "shared/crc8.h"

#include <array>

namespace shared {
namespace {

constexpr std::array<std::uint8_t, 256> makeTable() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        auto crc = static_cast<std::uint8_t>(i);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8Cu)
                             : static_cast<std::uint8_t>(crc >> 1);
        }
        table[i] = crc;
    }
    return table;
}

constexpr auto kTable = makeTable();

}  // namespace

std::uint8_t ComputeCrc8(const std::uint8_t* bytes, std::size_t length) {
    std::uint8_t crc = 0;
    // No bytes give 0. A frame run together with its own check byte also gives 0, as table entry 0
    // is 0.
    for (std::size_t i = 0; i < length; ++i) crc = kTable[crc ^ bytes[i]];
    return crc;
}

}  // namespace shared

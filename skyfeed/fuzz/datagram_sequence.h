#pragma once
// The input of the datagram target: telemetry datagrams one after the other, each led by its
// length as a 16-bit little-endian word, as the receive thread gets them from its socket.

#include <cstdint>
#include <span>
#include <vector>

namespace skyfeed::fuzz {

inline void appendDatagram(std::vector<std::uint8_t>& sequence, std::span<const std::uint8_t> datagram) {
    sequence.push_back(static_cast<std::uint8_t>(datagram.size() & 0xFF));
    sequence.push_back(static_cast<std::uint8_t>(datagram.size() >> 8));
    sequence.insert(sequence.end(), datagram.begin(), datagram.end());
}

/// Calls `take` for each datagram of a sequence; a length past the end takes what is left.
template <typename Take>
void forEachDatagram(std::span<const std::uint8_t> sequence, Take take) {
    while (sequence.size() >= 2) {
        const std::size_t length = sequence[0] | (std::size_t{sequence[1]} << 8);
        sequence = sequence.subspan(2);
        const std::size_t n = std::min(length, sequence.size());
        take(sequence.first(n));
        sequence = sequence.subspan(n);
    }
}

}  // namespace skyfeed::fuzz

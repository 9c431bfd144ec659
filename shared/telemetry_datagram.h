#pragma once
// Telemetry datagram from the radio server to the receivers (UDP payload, little-endian):
//   0x00 int32 type: 1 channel values, 2 channel descriptions
//   0x04 int32 sequence value: ties values to the descriptions they belong to
//   0x08 payload: n descriptions of 50 bytes (type 2) or n float32 values (type 1)
// A description: 0x00 label, 32 bytes, NUL-terminated; 0x20 int16 channel id;
// 0x22 units, 16 bytes, NUL-terminated. Texts are Windows-1252.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shared {

inline constexpr std::int32_t kValuesType = 1;
inline constexpr std::int32_t kDescriptionsType = 2;
inline constexpr std::size_t kDatagramHeaderSize = 8;
/// Channels a datagram carries at most: the receivers' tables and the value buffer hold 256.
inline constexpr std::size_t kMaxTelemetryChannels = 256;

struct ChannelDescription {
    static constexpr std::size_t kSize = 50;
    std::array<char, 32> Label{};  // 0x00 NUL-terminated, at most 31 characters
    std::int16_t ChanId = 0;       // 0x20
    std::array<char, 16> Units{};  // 0x22 NUL-terminated, at most 15 characters
};

struct DatagramHeader {
    std::int32_t Type = 0;
    std::int32_t Sequence = 0;
};

/// Fills `out` with a type 2 datagram of the given descriptions.
void WriteDescriptionsDatagram(std::int32_t sequence, std::span<const ChannelDescription> descriptions,
                               std::vector<std::uint8_t>& out);
/// Fills `out` with a type 1 datagram of the given values.
void WriteValuesDatagram(std::int32_t sequence, std::span<const float> values,
                         std::vector<std::uint8_t>& out);

/// The type and sequence value; none for a datagram shorter than its 8-byte head.
std::optional<DatagramHeader> ReadDatagramHeader(std::span<const std::uint8_t> datagram);
/// Description k of a type 2 datagram whose payload holds at least k + 1 descriptions.
ChannelDescription ReadChannelDescription(std::span<const std::uint8_t> datagram, std::size_t k);
/// Value k of a type 1 datagram whose payload holds at least k + 1 values.
float ReadChannelValue(std::span<const std::uint8_t> datagram, std::size_t k);

/// Copies a text into a fixed NUL-terminated field, cut to leave room for the NUL.
template <std::size_t N>
void StoreNulText(std::array<char, N>& field, std::span<const char> text) {
    field.fill('\0');
    std::size_t n = 0;
    while (n < text.size() && n + 1 < N && text[n] != '\0') {
        field[n] = text[n];
        ++n;
    }
}

}  // namespace shared

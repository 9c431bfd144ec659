#pragma once
// The channel table of a telemetry receiver: the channel descriptions last received, their
// sequence value and the latest values, with the rules that accept or ignore a datagram.
//
// Thread safety: m_mutex guards m_count, m_descriptions and m_values. Only the receive
// thread calls HandleDatagram (and alone reads or writes m_sequence); client threads call
// ReadChannelById / ReadChannelByName at any time.

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "shared/telemetry_datagram.h"

namespace skyfeed {

inline constexpr std::size_t kMaxChannels = shared::kMaxTelemetryChannels;

/// What one datagram did to the table.
struct DatagramOutcome {
    enum class Kind { Ignored, Changed, Data, Invalid };
    Kind kind = Kind::Ignored;
    std::vector<shared::ChannelDescription> descriptions;  // Changed: the new descriptions
    std::vector<float> values;                             // Data: the values taken
};

class ChannelTable {
public:
    /// Applies one datagram: new descriptions (type 2 with another sequence value), values
    /// (type 1 with the held sequence value and one float per held channel) or nothing.
    /// A description datagram of more than 256 channels, or values that do not fit the
    /// held count, are Invalid and change nothing.
    DatagramOutcome HandleDatagram(std::span<const std::uint8_t> datagram);

    /// The latest value of the first channel with that id; false when none has it.
    bool ReadChannelById(std::int16_t chanId, float& value) const;
    /// The latest value of the first channel whose label equals the Windows-1252 name,
    /// ignoring case and comparing at most 16 characters; false when none matches.
    bool ReadChannelByName(std::string_view name, float& value) const;

    std::size_t count() const;

private:
    mutable std::mutex m_mutex;
    std::size_t m_count = 0;
    std::array<shared::ChannelDescription, kMaxChannels> m_descriptions{};
    std::array<float, kMaxChannels> m_values{};
    std::int32_t m_sequence = 0;
};

}  // namespace skyfeed

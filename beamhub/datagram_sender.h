#pragma once
// Sends the telemetry datagrams: channel descriptions (type 2) and channel values (type 1),
// to the group or as broadcasts on the port of the multicast settings. Used by the receive
// thread only, after start-up; not thread-safe.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "beamhub/multicast_settings.h"
#include "shared/telemetry_datagram.h"
#include "platform/net/udp_socket.h"

namespace beamhub {

class TelemetrySender {
public:
    /// Creates the socket from the multicast settings: to the group with type of service 64
    /// (the multicast time-to-live stays at the system's 1), or broadcast enabled.
    static platform::Result<TelemetrySender> SetupMulticast(const platform::SettingsStore& store);

    bool sourceFlag() const { return m_settings.SourceFlag; }
    const MulticastSettings& settings() const { return m_settings; }
    platform::net::UdpEndpoint destination() const { return {m_settings.Address, m_settings.Port}; }
    std::int32_t sequence() const { return m_sequence; }

    /// Takes new descriptions in slot order and increments the sequence value. The value starts
    /// anew at a number of its own each run: a receiver that kept running takes descriptions only
    /// of another sequence value, so a run that began again where the last one began would have
    /// its values read under the last run's names.
    void RebuildDescriptions(std::span<const shared::ChannelDescription> bySlot);
    /// Sends the first `count` descriptions (at most 256) with the current sequence value.
    platform::Status SendChannelDescriptions(std::size_t count);
    /// Sends the values (at most 256) with the current sequence value.
    platform::Status SendChannelValues(std::span<const float> values);

private:
    static constexpr std::size_t kDescriptorTableSize = 1024;

    TelemetrySender(platform::net::UdpSocket socket, MulticastSettings settings, std::int32_t sequence)
        : m_socket(std::move(socket)), m_settings(settings), m_sequence(sequence) {}

    platform::net::UdpSocket m_socket;
    MulticastSettings m_settings;
    std::int32_t m_sequence;
    // Indexed by slot; entries are overwritten, never cleared.
    std::array<shared::ChannelDescription, kDescriptorTableSize> m_descriptions{};
    std::vector<std::uint8_t> m_datagram;
};

}  // namespace beamhub

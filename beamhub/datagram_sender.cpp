#include "beamhub/datagram_sender.h"

#include <algorithm>
#include <random>

namespace beamhub {

namespace {

constexpr int kTypeOfService = 64;

// Where this run's sequence values start: a number drawn anew each run, well below the top of
// the signed field so that a run's rebuilds never reach its end.
std::int32_t firstSequenceValue() {
    std::random_device source;
    return static_cast<std::int32_t>(std::uniform_int_distribution<std::uint32_t>(0, 0x3FFFFFFF)(source));
}

}  // namespace

platform::Result<TelemetrySender> TelemetrySender::SetupMulticast(const platform::SettingsStore& store) {
    auto socket = platform::net::UdpSocket::create();
    if (!socket) return socket.error();
    auto settings = ReadMulticastSettings(store);
    if (!settings) return settings.error();
    if (settings->GroupMode) {
        if (auto st = socket->bindAny(0); !st) return st.error();
        if (auto st = socket->setTypeOfService(kTypeOfService); !st) return st.error();
    } else if (auto st = socket->setBroadcast(true); !st) {
        return st.error();
    }
    TelemetrySender sender(std::move(*socket), *settings, firstSequenceValue());
    sender.m_datagram.reserve(shared::kDatagramHeaderSize +
                              shared::ChannelDescription::kSize * shared::kMaxTelemetryChannels);
    return sender;
}

void TelemetrySender::RebuildDescriptions(std::span<const shared::ChannelDescription> bySlot) {
    std::copy_n(bySlot.begin(), std::min(bySlot.size(), m_descriptions.size()), m_descriptions.begin());
    // A receiver that has taken nothing yet holds 0: the value sent is never that.
    m_sequence = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_sequence) + 1u);
    if (m_sequence == 0) m_sequence = 1;
}

platform::Status TelemetrySender::SendChannelDescriptions(std::size_t count) {
    count = std::min(count, shared::kMaxTelemetryChannels);
    shared::WriteDescriptionsDatagram(m_sequence, std::span(m_descriptions).first(count), m_datagram);
    return m_socket.sendTo(m_datagram, destination());
}

platform::Status TelemetrySender::SendChannelValues(std::span<const float> values) {
    shared::WriteValuesDatagram(
        m_sequence, values.first(std::min(values.size(), shared::kMaxTelemetryChannels)), m_datagram);
    return m_socket.sendTo(m_datagram, destination());
}

}  // namespace beamhub

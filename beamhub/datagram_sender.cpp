#include "beamhub/datagram_sender.h"

#include <algorithm>

namespace beamhub {

namespace {
constexpr int kTypeOfService = 64;
}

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
    TelemetrySender sender(std::move(*socket), *settings);
    sender.m_datagram.reserve(shared::kDatagramHeaderSize +
                              shared::ChannelDescription::kSize * shared::kMaxTelemetryChannels);
    return sender;
}

void TelemetrySender::RebuildDescriptions(std::span<const shared::ChannelDescription> bySlot) {
    std::copy_n(bySlot.begin(), std::min(bySlot.size(), m_descriptions.size()), m_descriptions.begin());
    ++m_sequence;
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

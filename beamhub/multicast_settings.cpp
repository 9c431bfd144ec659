#include "beamhub/multicast_settings.h"

#include <cstdlib>
#include <optional>

#include "beamhub/radio_settings.h"
#include "platform/net/udp_socket.h"

namespace beamhub {
namespace {

constexpr std::uint32_t kBroadcastAddress = 0xFFFFFFFFu;

bool beginsWith(const std::optional<std::string>& v, char upper) {
    return v && !v->empty() && ((*v)[0] == upper || (*v)[0] == upper - 'A' + 'a');
}

}  // namespace

platform::Result<MulticastSettings> ReadMulticastSettings(const platform::SettingsStore& store) {
    MulticastSettings s;
    if (store.getAllSettings(kMulticastSection).empty()) {
        return platform::Result<MulticastSettings>::fail(platform::ErrorCode::NotFound,
                                                         "no multicast settings");
    }
    s.GroupMode = shared::readMulticastGroupMode(store);
    s.SourceFlag =
        !beginsWith(shared::readMulticastValue(store, kSourceValue, shared::kMulticastSourceBytes), 'E');
    auto port = shared::readMulticastValue(store, kPortValue, shared::kMulticastPortBytes);
    if (!port)
        return platform::Result<MulticastSettings>::fail(platform::ErrorCode::NotFound, "no multicast port");
    s.Port = static_cast<std::uint16_t>(std::atoi(port->c_str()));
    s.Address = kBroadcastAddress;
    if (s.GroupMode) {
        auto address = shared::readMulticastValue(store, kAddressValue, shared::kMulticastAddressBytes);
        if (!address) {
            return platform::Result<MulticastSettings>::fail(platform::ErrorCode::NotFound,
                                                             "no multicast address");
        }
        if (!platform::net::ParseIpv4(*address, s.Address)) s.Address = kBroadcastAddress;
    }
    return s;
}

}  // namespace beamhub

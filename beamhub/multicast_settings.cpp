/*
 * Turns the stored multicast texts into one MulticastSettings, or into an error naming what is
 * wrong. The checks run in a fixed order: an empty section fails first, then the port, then the
 * group's address, so only the first trouble is told. Group mode is read before the address
 * because a broadcasting server needs none and never looks for it.
 */
#include "beamhub/multicast_settings.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "beamhub/radio_settings.h"
#include "platform/net/udp_socket.h"

namespace beamhub {
namespace {

constexpr std::uint32_t kBroadcastAddress = 0xFFFFFFFFu;

// Missing and empty texts match nothing. `upper` must be a capital ASCII letter, since its small
// form is found by offset: 'E' gives 'e'.
bool beginsWith(const std::optional<std::string>& v, char upper) {
    return v && !v->empty() && ((*v)[0] == upper || (*v)[0] == upper - 'A' + 'a');
}

// The port a text names: its number, read as a whole number from its start after any blanks,
// as the setting's writers store it. Text without one, 0, or a number past the last port names
// none: a datagram sent there would reach nobody.
std::optional<std::uint16_t> portNumberOf(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    std::uint32_t value = 0;
    // Reading ends at the first character that is no digit, so " 5000 x" gives 5000.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
        // Tested after each digit, so the next step starts from 65535 at most and reaches no more
        // than 655359: a text of any length cannot overflow the 32 bits.
        if (value > 65535) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

platform::Result<MulticastSettings> ReadMulticastSettings(const platform::SettingsStore& store) {
    MulticastSettings s;
    if (store.getAllSettings(kMulticastSection).empty()) {
        return platform::Result<MulticastSettings>::fail(platform::ErrorCode::NotFound,
                                                         "There are no settings in Telemetry\\Multicast.");
    }
    s.GroupMode = shared::readMulticastGroupMode(store);
    // A missing or empty "Source" leaves the flag true.
    s.SourceFlag =
        !beginsWith(shared::readMulticastValue(store, kSourceValue, shared::kMulticastSourceBytes), 'E');
    auto port = shared::readMulticastValue(store, kPortValue, shared::kMulticastPortBytes);
    if (!port) {
        return platform::Result<MulticastSettings>::fail(
            platform::ErrorCode::NotFound, "The setting \"Port\" of Telemetry\\Multicast is missing.");
    }
    const auto number = portNumberOf(*port);
    if (!number) {
        return platform::Result<MulticastSettings>::fail(
            platform::ErrorCode::BadFormat, "The setting \"Port\" of Telemetry\\Multicast holds \"" + *port +
                                                "\", which is no port number (1 to 65535).");
    }
    s.Port = *number;
    s.Address = kBroadcastAddress;
    if (s.GroupMode) {
        auto address = shared::readMulticastValue(store, kAddressValue, shared::kMulticastAddressBytes);
        if (!address) {
            return platform::Result<MulticastSettings>::fail(
                platform::ErrorCode::NotFound, "The setting \"Address\" of Telemetry\\Multicast is missing.");
        }
        // An address that does not parse is no error, unlike a missing one: the datagrams go to
        // the broadcast address while GroupMode stays set.
        if (!platform::net::ParseIpv4(*address, s.Address)) s.Address = kBroadcastAddress;
    }
    return s;
}

}  // namespace beamhub

#include "config/features/telemetry_network.h"

#include <algorithm>

#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"
#include "platform/net/udp_socket.h"
#include "shared/telemetry_settings.h"

namespace config::features {

namespace {

constexpr std::string_view kParityName = "Parity";
constexpr std::string_view kDataBitsName = "DataBits";
constexpr std::string_view kStopBitsName = "StopBits";
constexpr std::string_view kDefaultAddress = "235.0.0.1";
constexpr std::string_view kDefaultPort = "9090";
constexpr int kNineHundredAndSixty = 2;  // "9600"

// The port text without the blanks around it.
std::string trimmedPort(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

PortChoice loadPortChoice(const platform::SettingsStore& settings, std::string_view purpose,
                          std::int16_t divisor) {
    PortChoice c;
    const bool telemetry = purpose == kTelemetryPurpose;
    std::string port, parity = "N", stop = "2";
    if (telemetry) {
        port = settings.getString(shared::kTelemetryComSection, shared::kTelemetryPortName, "1");
        parity = settings.getString(shared::kTelemetryComSection, kParityName, "N");
        c.DataBits = settings.getString(shared::kTelemetryComSection, kDataBitsName, "8");
        stop = settings.getString(shared::kTelemetryComSection, kStopBitsName, "2");
    }
    c.PortEnabled = telemetry;
    c.Port = port == "2" ? 1 : port == "3" ? 2 : port == "4" ? 3 : 0;
    c.Stop = platform::Val(stop) == 1 ? 0 : 1;
    c.Parity = parity == "E" ? 0 : parity == "O" ? 1 : 2;
    const auto it = std::find(kBaudDivisors.begin(), kBaudDivisors.end(), divisor);
    c.Baud = it == kBaudDivisors.end() ? kNineHundredAndSixty : static_cast<int>(it - kBaudDivisors.begin());
    c.FastestEnabled = !telemetry;
    return c;
}

std::int16_t savePortChoice(platform::SettingsStore& settings, std::string_view purpose,
                            const PortChoice& choice) {
    const std::size_t baud =
        static_cast<std::size_t>(std::clamp(choice.Baud, 0, static_cast<int>(kBaudOptions) - 1));
    if (purpose == kTelemetryPurpose) {
        const std::string port = std::to_string(std::clamp(choice.Port, 0, 3) + 1);
        const char* parity = choice.Parity == 0 ? "E" : choice.Parity == 1 ? "O" : "N";
        const auto& s = shared::kTelemetryComSection;
        (void)settings.saveString(s, shared::kTelemetryPortName, port);
        (void)settings.saveString(s, shared::kTelemetryBaudName, kBaudCaptions[baud]);
        (void)settings.saveString(s, kParityName, parity);
        (void)settings.saveString(s, kDataBitsName, choice.DataBits);
        (void)settings.saveString(s, kStopBitsName, choice.Stop == 0 ? "1" : "2");
    }
    return kBaudDivisors[baud];
}

NetworkChoice loadNetworkChoice(const platform::SettingsStore& settings) {
    NetworkChoice c;
    // With nothing stored yet the dialog proposes the group; otherwise it shows what the radio
    // server does with the stored value, so that OK with nothing changed keeps it doing that.
    c.Multicast = settings.getAllSettings(shared::kMulticastSection).empty() ||
                  shared::readMulticastGroupMode(settings);
    c.Address = settings.getString(shared::kMulticastSection, shared::kMulticastAddressName, kDefaultAddress);
    c.Port = settings.getString(shared::kMulticastSection, shared::kMulticastPortName, kDefaultPort);
    return c;
}

std::optional<Refusal> checkNetworkChoice(const NetworkChoice& choice) {
    // Sending to the group, the radio server needs a dotted IPv4 address; which one is the
    // user's business (the loopback address keeps the datagrams on this computer). Broadcasting,
    // it reads no address (and the box is disabled): it is stored as it stands.
    if (choice.Multicast) {
        std::uint32_t address = 0;
        if (!platform::net::ParseIpv4(choice.Address, address))
            return Refusal{kSetServerTitle, "Enter the address as an IPv4 address, such as 235.0.0.1"};
    }
    // The radio server reads the port as a decimal number of at most nine characters.
    const std::string port = trimmedPort(choice.Port);
    if (port.empty() || port.size() + 1 > shared::kMulticastPortBytes ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stol(port) < 1 ||
        std::stol(port) > 65535)
        return Refusal{kSetServerTitle, "Enter a port number from 1 to 65535"};
    return std::nullopt;
}

std::optional<Refusal> saveNetworkChoice(platform::SettingsStore& settings, const NetworkChoice& choice) {
    if (auto refused = checkNetworkChoice(choice)) return refused;
    const auto& s = shared::kMulticastSection;
    (void)settings.saveString(s, shared::kMulticastDefaultName, choice.Multicast ? "Yes" : "No");
    (void)settings.saveString(s, shared::kMulticastAddressName, choice.Address);
    (void)settings.saveString(s, shared::kMulticastPortName, trimmedPort(choice.Port));
    return std::nullopt;
}

}  // namespace config::features

#include "config/features/telemetry_network.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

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

// The port text without the blanks around it.
std::string trimmedPort(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

std::string baudWords(std::int16_t divisor) {
    for (std::size_t k = 0; k < kBaudDivisors.size(); ++k)
        if (kBaudDivisors[k] == divisor) return kBaudCaptions[k];
    return "divisor " + std::to_string(divisor);
}

PortChoice loadPortChoice(const platform::SettingsStore& settings, std::string_view purpose,
                          std::int16_t divisor) {
    PortChoice c;
    const bool telemetry = purpose == kTelemetryPurpose;
    std::string port, parity = "N", stop = "2";
    c.Read.section = std::string(shared::kTelemetryComSection);
    // Each value as read (what OK weighs changes against), or the default where none is stored.
    const auto read = [&](std::string_view name, std::string_view def) {
        auto value = settings.find(shared::kTelemetryComSection, name);
        c.Read.set(name, value);
        if (!value) settings.gaveDefault(shared::kTelemetryComSection, name, std::string(def));
        return value ? *value : std::string(def);
    };
    if (telemetry) {
        port = read(shared::kTelemetryPortName, shared::kTelemetryPortDefault);
        parity = read(kParityName, "N");
        c.DataBits = read(kDataBitsName, "8");
        stop = read(kStopBitsName, "2");
    }
    c.PortEnabled = telemetry;
    c.Divisor = divisor;
    // A value the options cannot show (a device path, COM 7, mark parity, 1.5 stop bits, a rate
    // not offered) selects none, so that OK with nothing changed keeps it.
    static constexpr std::array<std::string_view, 4> kPorts = {"1", "2", "3", "4"};
    const auto shownPort = std::find(kPorts.begin(), kPorts.end(), port);
    c.Port = !telemetry ? 0 : shownPort == kPorts.end() ? -1 : static_cast<int>(shownPort - kPorts.begin());
    if (c.Port < 0) c.KeptPort = port;
    const double stopBits = platform::Val(stop);
    c.Stop = stopBits == 1 ? 0 : stopBits == 2 ? 1 : -1;
    c.Parity = parity == "E" ? 0 : parity == "O" ? 1 : parity == "N" ? 2 : -1;
    const auto it = std::find(kBaudDivisors.begin(), kBaudDivisors.end(), divisor);
    c.Baud = it == kBaudDivisors.end() ? -1 : static_cast<int>(it - kBaudDivisors.begin());
    c.FastestEnabled = !telemetry;
    if (telemetry) {
        // The radio server opens the port at the stored rate, whatever the car's divisor says:
        // while another rate is in use no option is checked, so that any rate picked counts.
        const auto stored = settings.find(shared::kTelemetryComSection, shared::kTelemetryBaudName);
        c.Read.set(shared::kTelemetryBaudName, stored);
        if (stored && (c.Baud < 0 || *stored != kBaudCaptions[static_cast<std::size_t>(c.Baud)])) {
            c.RateInUse = *stored;
            c.Baud = -1;
        }
    }
    c.ShownPort = c.Port;
    c.ShownStop = c.Stop;
    c.ShownParity = c.Parity;
    c.ShownBaud = c.Baud;
    return c;
}

platform::Result<std::int16_t> savePortChoice(platform::SettingsStore& settings, std::string_view purpose,
                                              const PortChoice& choice, const platform::WriteIntent& intent) {
    // A frame counts as changed only when the user selected another option there.
    const auto changed = [](int now, int shown) { return now >= 0 && now != shown; };
    const bool rateChosen =
        changed(choice.Baud, choice.ShownBaud) && choice.Baud < static_cast<int>(kBaudOptions);
    const std::size_t baud = rateChosen ? static_cast<std::size_t>(choice.Baud) : 0;
    const std::int16_t divisor = rateChosen ? kBaudDivisors[baud] : choice.Divisor;
    if (purpose != kTelemetryPurpose) return divisor;
    std::vector<std::pair<std::string_view, std::string>> writes;
    if (changed(choice.Port, choice.ShownPort))
        writes.emplace_back(shared::kTelemetryPortName, std::to_string(std::min(choice.Port, 3) + 1));
    if (rateChosen) writes.emplace_back(shared::kTelemetryBaudName, kBaudCaptions[baud]);
    if (changed(choice.Parity, choice.ShownParity))
        writes.emplace_back(kParityName, choice.Parity == 0 ? "E" : choice.Parity == 1 ? "O" : "N");
    if (changed(choice.Stop, choice.ShownStop))
        writes.emplace_back(kStopBitsName, choice.Stop == 0 ? "1" : "2");
    if (writes.empty()) return divisor;
    // One change, merged at the value over the settings as they stand: the radio server never
    // reads a rate without the port it goes with, and a file that takes none of them is met (and
    // said) once.
    platform::SettingsValues window = choice.Read;
    for (const auto& [name, value] : writes) window.set(name, value);
    if (auto st =
            platform::saveSettingsMerged(settings, std::span(&choice.Read, 1), std::span(&window, 1), intent);
        !st)
        return st.error();
    return divisor;
}

NetworkChoice loadNetworkChoice(const platform::SettingsStore& settings) {
    NetworkChoice c;
    // With nothing stored yet the dialog proposes the group; otherwise it shows what the radio
    // server does with the stored value, so that OK with nothing changed keeps it doing that.
    c.Multicast = settings.getAllSettings(shared::kMulticastSection).empty() ||
                  shared::readMulticastGroupMode(settings);
    c.Address = settings.getString(shared::kMulticastSection, shared::kMulticastAddressName, kDefaultAddress);
    c.Port = settings.getString(shared::kMulticastSection, shared::kMulticastPortName, kDefaultPort);
    c.Read.section = std::string(shared::kMulticastSection);
    for (std::string_view name :
         {shared::kMulticastDefaultName, shared::kMulticastAddressName, shared::kMulticastPortName})
        c.Read.set(name, settings.find(shared::kMulticastSection, name));
    return c;
}

std::optional<Refusal> checkNetworkChoice(const NetworkChoice& choice, const NetworkChoice* read) {
    // Sending to the group, the radio server needs a dotted IPv4 address; which one is the
    // user's business (the loopback address keeps the datagrams on this computer). Broadcasting,
    // it reads no address (and the box is disabled): it is stored as it stands.
    const bool addressKept = read && read->Address == choice.Address && read->Multicast == choice.Multicast;
    if (choice.Multicast && !addressKept) {
        std::uint32_t address = 0;
        if (!platform::net::ParseIpv4(choice.Address, address))
            return Refusal{kSetServerTitle, "Enter the address as an IPv4 address, such as 235.0.0.1"};
    }
    // The radio server reads the port as a decimal number of at most nine characters.
    const std::string port = trimmedPort(choice.Port);
    if (read && read->Port == choice.Port) return std::nullopt;
    if (port.empty() || port.size() + 1 > shared::kMulticastPortBytes ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stol(port) < 1 ||
        std::stol(port) > 65535)
        return Refusal{kSetServerTitle, "Enter a port number from 1 to 65535"};
    return std::nullopt;
}

std::optional<Refusal> saveNetworkChoice(platform::SettingsStore& settings, const NetworkChoice& choice,
                                         const NetworkChoice* shown) {
    if (auto refused = checkNetworkChoice(choice)) return refused;
    (void)writeNetworkChoice(settings, choice, shown);
    return std::nullopt;
}

platform::Status writeNetworkChoice(platform::SettingsStore& settings, const NetworkChoice& choice,
                                    const NetworkChoice* shown, const platform::WriteIntent& intent) {
    const auto& s = shared::kMulticastSection;
    const std::string mode = choice.Multicast ? "Yes" : "No";
    const std::string port = trimmedPort(choice.Port);
    if (!shown) {
        platform::SettingsStore::Transaction change(settings);
        if (!change.started()) return change.started();
        for (const auto& [name, value] : {std::pair{shared::kMulticastDefaultName, mode},
                                          std::pair{shared::kMulticastAddressName, choice.Address},
                                          std::pair{shared::kMulticastPortName, port}})
            if (auto st = settings.saveString(s, name, value); !st) return st;
        return change.commit();
    }
    // Written when the user changed it, or when nothing was stored when the window opened: the
    // radio server has no defaults, so a proposal the user accepted is stored.
    platform::SettingsValues window = shown->Read;
    const auto due = [&](std::string_view name, bool same, const std::string& value) {
        if (!same || !shown->Read.find(name)) window.set(name, value);
    };
    due(shared::kMulticastDefaultName, shown->Multicast == choice.Multicast, mode);
    due(shared::kMulticastAddressName, shown->Address == choice.Address, choice.Address);
    due(shared::kMulticastPortName, trimmedPort(shown->Port) == port, port);
    return platform::saveSettingsMerged(settings, std::span(&shown->Read, 1), std::span(&window, 1), intent);
}

}  // namespace config::features

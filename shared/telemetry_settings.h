#pragma once
// The telemetry radio link's settings: the serial port of the radio receiver (section
// "Telemetry\ComSettings") and where the radio server sends its datagrams (section
// "Telemetry\Multicast"). The other programs of the suite write them; the radio server reads them.

#include <optional>
#include <string_view>

namespace platform {
class SettingsStore;
}

namespace shared {

inline constexpr std::string_view kTelemetryComSection = "Telemetry\\ComSettings";
inline constexpr std::string_view kTelemetryPortName = "Port";
inline constexpr std::string_view kTelemetryPortDefault = "1";
inline constexpr std::string_view kTelemetryBaudName = "Baud";
inline constexpr std::string_view kTelemetryBaudDefault = "19200";

inline constexpr std::string_view kMulticastSection = "Telemetry\\Multicast";
inline constexpr std::string_view kMulticastDefaultName = "Default";
inline constexpr std::string_view kMulticastSourceName = "Source";
inline constexpr std::string_view kMulticastAddressName = "Address";
/// The datagrams' port, under the same name as the serial port.
inline constexpr std::string_view kMulticastPortName = kTelemetryPortName;

/// "Default" as every program reads it: true to send to the multicast group, false to broadcast.
/// The value is a stored Boolean ("Yes" or "No" as the configuration program writes it); text
/// that is no Boolean, or longer than the radio server's three characters, means broadcast.
/// Nothing when no value is stored: each program has its own answer then.
std::optional<bool> readMulticastGroupMode(const platform::SettingsStore& store);

}  // namespace shared

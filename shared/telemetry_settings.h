#pragma once
// The telemetry radio link's settings: the serial port of the radio receiver (section
// "Telemetry\ComSettings") and where the radio server sends its datagrams (section
// "Telemetry\Multicast"). The other programs of the suite write them; the radio server reads them.

#include <cstddef>
#include <optional>
#include <string>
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

/// The radio server reads each multicast value into a buffer of this many bytes, its closing NUL
/// included; a longer value counts as missing.
inline constexpr std::size_t kMulticastDefaultBytes = 4;
inline constexpr std::size_t kMulticastSourceBytes = 7;
inline constexpr std::size_t kMulticastPortBytes = 10;
inline constexpr std::size_t kMulticastAddressBytes = 40;

/// A multicast value as the radio server reads it: nothing when it is missing or does not fit
/// `bufferBytes` with its NUL.
std::optional<std::string> readMulticastValue(const platform::SettingsStore& store, std::string_view name,
                                              std::size_t bufferBytes);

/// "Default" as the radio server reads it: true (send to the group) when the value fits its
/// four bytes and begins with "Y" or "y"; false (broadcast) otherwise, also when it is missing.
bool readMulticastGroupMode(const platform::SettingsStore& store);

}  // namespace shared

#pragma once
// Where the telemetry datagrams go, from "Telemetry\Multicast". The radio server has no
// defaults of its own: without "Port" (or, sending to the group, "Address") it cannot start.

#include <cstdint>
#include <string>

#include "platform/core/result.h"
#include "platform/core/settings_store.h"

namespace beamhub {

struct MulticastSettings {
    bool GroupMode = false;     // "Default" begins with Y/y: the group, else broadcast
    bool SourceFlag = true;     // "Source" begins with E/e: false, car file "ECU.cal"
    std::uint16_t Port = 0;     // "Port", decimal, 1 to 65535
    std::uint32_t Address = 0;  // host order; the group, or 255.255.255.255 for broadcast
};

/// Reads the multicast settings. A value that does not fit its field ("Default" 3
/// characters, "Source" 6, "Port" 9, "Address" 39) counts as missing; a "Port" that names no
/// port (no number, 0, past 65535) is refused (BadFormat). The error's text names the setting.
platform::Result<MulticastSettings> ReadMulticastSettings(const platform::SettingsStore& store);

}  // namespace beamhub

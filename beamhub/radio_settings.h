#pragma once
// Settings the radio server reads. Other programs of the suite write all of them; the
// radio server never writes a setting.

#include <string_view>

#include "shared/car_tree_settings.h"
#include "shared/channel_data_settings.h"
#include "shared/folder_paths.h"
#include "shared/telemetry_settings.h"

namespace beamhub {

// Settings of every program, declared with the shared records.
inline constexpr std::string_view kComSection = shared::kTelemetryComSection;
inline constexpr std::string_view kPortValue = shared::kTelemetryPortName;
inline constexpr std::string_view kPortDefault = shared::kTelemetryPortDefault;
inline constexpr std::string_view kBaudValue = shared::kTelemetryBaudName;
inline constexpr std::string_view kBaudDefault = shared::kTelemetryBaudDefault;

inline constexpr std::string_view kMulticastSection = shared::kMulticastSection;
inline constexpr std::string_view kSourceValue = shared::kMulticastSourceName;
inline constexpr std::string_view kAddressValue = shared::kMulticastAddressName;

inline constexpr std::string_view kPathsSection = shared::kPathsSection;
inline constexpr std::string_view kSetupDirectoryValue = shared::kSetupDirectoryName;
inline constexpr std::string_view kSetupDirectoryDefault = shared::kSetupDirectoryDefault;

inline constexpr std::string_view kCurrentCarSection = shared::kCurrentCarSection;
inline constexpr std::string_view kCurrentCarValue = shared::kCurrentCarName;
inline constexpr std::string_view kCurrentCarDefault = "1";

inline constexpr std::string_view kChannelDataSection = shared::kChannelDataSection;
inline constexpr std::string_view kConfigStampValue = shared::kConfigStampName;

/// Title of every message box of the radio server.
inline constexpr std::string_view kMessageTitle = "beamhub";

}  // namespace beamhub

#pragma once
// Settings the radio server reads. Other programs of the suite write all of them; the
// radio server never writes a setting.

#include <string_view>

#include "shared/car_tree_settings.h"
#include "shared/channel_data_settings.h"
#include "shared/folder_paths.h"

namespace beamhub {

inline constexpr std::string_view kComSection = "Telemetry\\ComSettings";
inline constexpr std::string_view kPortValue = "Port";
inline constexpr std::string_view kPortDefault = "1";
inline constexpr std::string_view kBaudValue = "Baud";
inline constexpr std::string_view kBaudDefault = "19200";

inline constexpr std::string_view kMulticastSection = "Telemetry\\Multicast";
inline constexpr std::string_view kDefaultValue = "Default";
inline constexpr std::string_view kSourceValue = "Source";
inline constexpr std::string_view kAddressValue = "Address";

// Settings of every program, declared with the shared records.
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

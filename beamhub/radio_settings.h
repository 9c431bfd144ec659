#pragma once
// Settings the radio server reads. Other programs of the suite write all of them; the
// radio server never writes a setting.

#include <string_view>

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

inline constexpr std::string_view kPathsSection = "Paths";
inline constexpr std::string_view kSetupDirectoryValue = "SetupDirectory";
inline constexpr std::string_view kSetupDirectoryDefault = "C:\\Quorvane\\Setup";

inline constexpr std::string_view kCurrentCarSection = "Config\\LCUs\\CurrentCar";
inline constexpr std::string_view kCurrentCarValue = "CurrentCar";
inline constexpr std::string_view kCurrentCarDefault = "1";

inline constexpr std::string_view kChannelDataSection = "Logpull\\ChannelData";
inline constexpr std::string_view kConfigStampValue = "ConfigStamp";

/// Title of every message box of the radio server.
inline constexpr std::string_view kMessageTitle = "beamhub";

}  // namespace beamhub

#pragma once
// The live-value hand-over between the download program, the radio server and the
// configuration program: section "Logpull\ChannelData" of the settings and its values.

#include <string_view>

namespace shared {

inline constexpr std::string_view kChannelDataSection = "Logpull\\ChannelData";
/// The channel whose raw value the configuration program asks for.
inline constexpr std::string_view kChannelIdName = "ChannelID";
/// The download program's answer: the raw value, "-1" for none.
inline constexpr std::string_view kChannelValueName = "ChannelValue";
/// The serial number of the logger on line, "-1" for none.
inline constexpr std::string_view kCurrentLcuName = "CurrentLCU";
/// Counts the configurations sent to a logger; the radio server rereads the car on a change.
inline constexpr std::string_view kConfigStampName = "ConfigStamp";
/// "TRUE" once the download program zeroed analog channels into the car file.
inline constexpr std::string_view kZeroFlagName = "ZeroFlag";

}  // namespace shared

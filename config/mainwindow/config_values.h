#pragma once
// Values the configuration main window owns: the program's title and version, its hardware
// settings and window placements in "Config\...", the status pane texts, and the zero
// notice from the download program.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/result.h"
#include "shared/channel_data_settings.h"

namespace platform {
class SettingsStore;
struct SettingsValues;
}  // namespace platform

namespace shared {
struct CarConfig;
}

namespace config {

inline constexpr std::string_view kProgramTitle = "Configuration";
inline constexpr int kVersionMajor = 8;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 22;

/// "8.0.22".
std::string versionText();
/// "Vantrel 2 - Config - (8.0.22)", the caption of the basic edition.
std::string basicCaption();

inline constexpr std::string_view kHardwareSection = "Config\\Hardware";
inline constexpr std::string_view kCalsSection = "Config\\Cals";
inline constexpr std::string_view kChannelDataSection = shared::kChannelDataSection;

struct HardwareSettings {
    std::int16_t Level = 5;  // 1..4 "Level I".."Level IV", 5 the QV4 edition
    bool ECUChannels = false;
    bool HideAnalogs = false;
    std::int16_t ECUChannelCount = 64;
    std::int16_t DefaultDash = 1;
};
HardwareSettings loadHardwareSettings(const platform::SettingsStore& settings);
/// Their stored texts: "Level", "ECUChannels", "HideAnalogs", "ECUChannelCount" and "DefaultDash",
/// in that order. The user sets them from the menus, each saved as it is picked.
platform::SettingsValues hardwareSettingValues(const HardwareSettings& hw);

/// Placement of the calibration browser, in twips.
struct BrowserPlacement {
    std::int32_t top = 2000;
    std::int32_t left = 4000;
    std::int32_t height = 6000;
    std::int32_t width = 6000;
    std::int16_t state = 0;
};
BrowserPlacement loadBrowserPlacement(const platform::SettingsStore& settings);
platform::Status saveBrowserPlacement(platform::SettingsStore& settings, const BrowserPlacement& p);

/// "Def : " and the descriptor file's version text.
std::string defPaneText(std::string_view dscVersion);
/// "Level : 5.0".
std::string levelPaneText(int level);
/// "Access : " and the level's name.
std::string accessPaneText(std::string_view levelName);

/// The zero notice: when "ZeroFlag" of "Logpull\ChannelData" is true, the 64 analog zero
/// offsets of the current car file are copied into the loaded record (nothing else changes,
/// nothing is written) and the flag is set to "False", also when the file is missing. A flag
/// that is not a boolean, or a file that cannot be read, changes nothing. True when offsets
/// were taken over.
bool zeroNoticeTick(platform::SettingsStore& settings, std::string_view setupDirectory, int currentCar,
                    shared::CarConfig& loaded);

}  // namespace config

#pragma once
// The download program's settings and the values of other programs it reads, declared once.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/settings_store.h"
#include "shared/car_registration.h"
#include "shared/channel_data_settings.h"
#include "shared/folder_paths.h"

namespace logpull::settings {

// Sections of this program.
inline constexpr const char* kSettings = "Logpull\\Settings";
inline constexpr const char* kChannelData = shared::kChannelDataSection.data();
inline constexpr const char* kDownload = "Logpull\\Download";
// Sections of other programs.
inline constexpr const char* kPaths = shared::kPathsSection.data();
inline constexpr const char* kHardware = "Config\\Hardware";

inline constexpr const char* kAutoDownload = "Auto Download";
inline constexpr const char* kPreserveBuffer = "Preserve Buffer";
inline constexpr const char* kPreserveQmt = "Preserve QMT";
inline constexpr const char* kShowCmd = "showCmd";
inline constexpr const char* kMonitor = "Monitor";
inline constexpr const char* kChannelId = shared::kChannelIdName.data();
inline constexpr const char* kChannelValue = shared::kChannelValueName.data();
inline constexpr const char* kCurrentLcu = shared::kCurrentLcuName.data();
inline constexpr const char* kConfigStamp = shared::kConfigStampName.data();
inline constexpr const char* kZeroFlag = shared::kZeroFlagName.data();
inline constexpr const char* kFile = "File";
inline constexpr const char* kNew = "New";
/// The two access codes that unlock the technician commands; kept as settings, never shown.
inline constexpr const char* kAccessCode1 = "Access Code 1";
inline constexpr const char* kAccessCode2 = "Access Code 2";
inline constexpr const char* kAccessCode1Default = "qwelbrix";
inline constexpr const char* kAccessCode2Default = "bluferno";

inline constexpr const char* kSetupDirectory = shared::kSetupDirectoryName.data();
inline constexpr const char* kSetupDirectoryDefault = shared::kSetupDirectoryDefault.data();
inline constexpr const char* kDataDirectory = shared::kDataDirectoryName.data();
inline constexpr const char* kDataDirectoryDefault = shared::kDownloadDataDirectoryDefault.data();
inline constexpr const char* kLevel = "Level";
inline constexpr const char* kLevelDefault = "2";

inline constexpr int kRegistrations = 10;

/// "Config\LCUs\Serial<n>".
inline std::string registrationSection(int n) { return shared::lcuSection(n); }
/// A registration's "Serial" as a number; empty or non-numeric text gives 0.
long registrationSerial(const platform::SettingsStore& store, int n);
/// The registrations 1..10 whose "Serial" equals the serial number, in order.
std::vector<int> registrationsOf(const platform::SettingsStore& store, std::uint16_t serial);

/// The setup folder and the data folder as paths of this system.
std::string setupFolder(const platform::SettingsStore& store);
std::string dataFolder(const platform::SettingsStore& store);

// The same reads for what leaves the machine or replaces data: a value that could not be read
// fails, naming the setting and why, where the reads above would give the default.

/// "The setting "<name>" of "<section>" could not be read: <why>."
std::string unreadSetting(std::string_view section, std::string_view name, const std::string& why);
/// A value as text, the default when it is absent; fails when it could not be read.
platform::Result<std::string> readString(const platform::SettingsStore& store, std::string_view section,
                                         std::string_view name, std::string_view def);
/// A value as a number (a stored text without one gives the default); fails when it could
/// not be read.
platform::Result<std::int32_t> readInt(const platform::SettingsStore& store, std::string_view section,
                                       std::string_view name, std::int32_t def);
/// registrationsOf, failing when a registration it would look at first could not be read.
platform::Result<std::vector<int>> readRegistrationsOf(const platform::SettingsStore& store,
                                                       std::uint16_t serial);
platform::Result<std::string> readSetupFolder(const platform::SettingsStore& store);
platform::Result<std::string> readDataFolder(const platform::SettingsStore& store);

}  // namespace logpull::settings

#pragma once
// The live raw value of the calibration window: the request and answer it exchanges with the
// download program through "Logpull\ChannelData", the texts of its status panes, its two
// display options and the check that the logger on line is the current car's. A live value is no
// setting: a request stands only while a window asks, and an answer is a reading, never flushed.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/settings_merge.h"
#include "shared/channel_data_settings.h"

namespace platform {
class SettingsStore;
}

namespace shared {

inline constexpr std::string_view kLiveSection = kChannelDataSection;
inline constexpr std::string_view kCalOptionsSection = "Config\\LCUs\\UserOptions";
inline constexpr std::string_view kManualAdcName = "ManualADC";
inline constexpr std::string_view kMilliVoltsName = "mVoltsDisplay";

inline constexpr std::string_view kMismatchTitle = "Calibration";
inline constexpr std::string_view kMismatchText =
    "WARNING : The active USB connection and Current Car do not match !";

/// Writes "-1" as the answer, so that an answer left from earlier is not taken as live; an
/// answer that already reads as none is left as it is.
void resetLiveAnswer(platform::SettingsStore& store);
/// Asks the download program for the raw value of a channel; a request standing for that
/// channel already is left as it is.
void requestLiveValue(platform::SettingsStore& store, std::int16_t channelId);

/// Withdraws the request for `channelId` a window made, as the window closes: the download
/// program then answers none. A request for another channel (another window's) stands, and so
/// does an id it answers none for (not an analog input, 3 to 63).
void withdrawLiveValue(platform::SettingsStore& store, std::int16_t channelId);
/// Withdraws whatever request stands: at the configuration program's start no window of it asks,
/// so a request is one a run left that ended without withdrawing it.
void withdrawLeftLiveValue(platform::SettingsStore& store);
/// The download program's answer at its tick (the raw value, or "-1"): a reading handed over,
/// committed for the asking window to read at once but not flushed to disk at each tick.
void answerLiveValue(platform::SettingsStore& store, std::string_view answer);

/// The answer: -1, or the low 16 bits of the answered number. An answer that is not a whole
/// number, or one beyond 32 bits, counts as no answer (-1).
std::int32_t GetChannelValue(const platform::SettingsStore& store);

/// "Bits : 2048".
std::string bitsPaneText(std::int32_t held);
/// "mV : 2500": the held count / 4096 x 5000 as a whole number.
std::string milliVoltsPaneText(std::int32_t held);
/// "Manual ADC" with the option on, else "Not Connected" for -1 and "Connected".
std::string connectionPaneText(bool manualAdc, std::int32_t held);

struct CalibrationOptions {
    bool ManualAdc = false;
    bool MilliVolts = false;
};
CalibrationOptions loadCalibrationOptions(const platform::SettingsStore& store);
void saveCalibrationOptions(platform::SettingsStore& store, const CalibrationOptions& options);
/// The two options as stored (nothing where absent): what the calibration window weighs the
/// user's switching against.
platform::SettingsValues readCalibrationOptions(const platform::SettingsStore& store);
/// The close of the calibration window: writes an option only when the user switched it from
/// `shown`, what the window opened on, merged at the value against `read`, the options as stored
/// then (saveSettingsMerged): another program's change of the other option stands; one of the
/// same option, unalike, fails the save with ErrorCode::Changed for the box, writing nothing.
platform::Status saveChangedCalibrationOptions(
    platform::SettingsStore& store, const platform::SettingsValues& read, const CalibrationOptions& options,
    const CalibrationOptions& shown, const platform::WriteIntent& intent = platform::WriteIntent::Own);

/// Whether the logger on line ("CurrentLCU") is registered for another car than the current
/// one, or for none: the warning is due. False when the first registration holding that
/// serial number is the current car's.
bool loggerMismatch(const platform::SettingsStore& store, int currentCar);

}  // namespace shared

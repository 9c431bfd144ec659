#pragma once
// Settings that the configuration main window and its car tree share: the current car and
// the remembered placement of the "Setup Folder" window.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/core/settings_merge.h"

namespace platform {
class SettingsStore;
}

namespace shared {

inline constexpr std::string_view kCurrentCarSection = "Config\\LCUs\\CurrentCar";
inline constexpr std::string_view kCurrentCarName = "CurrentCar";
inline constexpr std::string_view kCarTreeSection = "Config\\Setups";

/// The car number a stored "CurrentCar" text names: its leading number when that is a whole
/// number from 1 to 10, else car 1 ("07" is car 7; "0", "-3", "11" and "x" are car 1).
int currentCarFromText(std::string_view text);
/// Reads "CurrentCar" (default "1") as a car number 1..10.
int loadCurrentCar(const platform::SettingsStore& settings);
/// Writes the car number as decimal text to "CurrentCar".
platform::Status saveCurrentCar(platform::SettingsStore& settings, int car);
/// "CurrentCar" as stored (nothing where absent): what a pick of the user's is weighed against.
/// An error where it could not be read (another program holds the settings).
platform::Result<platform::SettingsValues> readCurrentCarValue(const platform::SettingsStore& settings);
/// The user's pick of the current car, merged at the value against `read`, "CurrentCar" as the
/// program read it (or last wrote it): nothing is written where `read` names that car already;
/// else the car number goes as decimal text over the settings as they stand, unless another
/// program stored another text since, which fails the save with ErrorCode::Changed for the box,
/// writing nothing (saveSettingsMerged).
platform::Status pickCurrentCar(platform::SettingsStore& settings, const platform::SettingsValues& read,
                                int car, const platform::WriteIntent& intent = platform::WriteIntent::Own);

/// Remembered placement of the "Setup Folder" window, in twips.
struct CarTreePlacement {
    bool active = false;
    std::int32_t top = 50;
    std::int32_t left = -20000;
    std::int32_t height = 9000;
    std::int32_t width = 4250;
    std::int16_t state = 0;  // 0 normal, 1 minimised, 2 maximised
    float vDivider = 0.6f;
    float hDivider = 0.85f;
};

/// Reads the placement from "Config\Setups", each value with its default.
CarTreePlacement loadCarTreePlacement(const platform::SettingsStore& settings);
/// Writes Top, Left, Height, Width, State and vDivider (and Active, hDivider) in that order.
platform::Status saveCarTreePlacement(platform::SettingsStore& settings, const CarTreePlacement& p);

/// The placement as "Config\Setups" holds it (loadCarTreePlacement), with the names of the values
/// stored as texts that read as no value of their kind (those are kept as stored) and of those not
/// stored at all (the first close records where the window stood).
struct CarTreePlacementRead {
    CarTreePlacement placement;
    std::vector<std::string> unreadable;
    std::vector<std::string> absent;
};
CarTreePlacementRead readCarTreePlacement(const platform::SettingsStore& settings);
/// Writes, in the order of saveCarTreePlacement, only the values of `now` that differ from
/// `opened` (the placement the window took as it opened) or that are not stored yet, and none that
/// `read` found unreadable: a value the window did not change, or could not read, stays as stored.
platform::Status saveChangedCarTreePlacement(platform::SettingsStore& settings, const CarTreePlacement& now,
                                             const CarTreePlacement& opened,
                                             const CarTreePlacementRead& read);

}  // namespace shared

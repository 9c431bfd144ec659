/*
 * Moves the program's settings between the store and plain structs, builds the caption and status
 * texts, and takes over zero offsets when a stored flag asks for it. The load functions start from
 * a struct's own defaults and ask the store for one value per field. Numbers bound for 16-bit
 * fields go through one helper that narrows them and tells the store when that changed them.
 * Saving works on texts: the hardware values are only handed back as a list, while the placement
 * is written at once. The zero notice is the one path that also reads a car file, and it changes a
 * record owned by the caller.
 */
#include "config/mainwindow/config_values.h"

#include <filesystem>

#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/settings_merge.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"
#include "shared/car_files.h"
#include "shared/car_tree_settings.h"

namespace config {

std::string versionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision);
}

std::string basicCaption() { return "Vantrel 2 - Config - (" + versionText() + ")"; }

namespace {

std::int16_t readInt16(const platform::SettingsStore& s, std::string_view section, std::string_view name,
                       std::int16_t def) {
    // Read at 32 bits first, so that a stored number too large for the field is still seen whole
    // and can be compared with its narrowed form. A stored 70000 cannot fit in 16 bits, so the two
    // differ and the store is told which text is in use instead.
    const std::int32_t read = s.getInt(section, name, def);
    const std::int16_t fitted = platform::wrapInt16(read);
    // Used in the form the program keeps for the run; stored as it was unless the user sets it.
    if (fitted != read) s.tookInPlace(section, name, std::to_string(fitted));
    return fitted;
}

// Saves the pairs in list order and stops at the first failure, whose status is returned. Pairs
// before it have already been saved and are not taken back.
platform::Status saveAll(platform::SettingsStore& s, std::string_view section,
                         std::initializer_list<std::pair<std::string_view, std::string>> values) {
    for (const auto& [name, text] : values) {
        auto st = s.saveString(section, name, text);
        if (!st) return st;
    }
    return platform::Status::success();
}

}  // namespace

HardwareSettings loadHardwareSettings(const platform::SettingsStore& settings) {
    // The struct's initializers are the only place the defaults are kept: each field is passed in
    // as its own fallback and then overwritten.
    HardwareSettings hw;
    hw.Level = readInt16(settings, kHardwareSection, "Level", hw.Level);
    hw.ECUChannels = settings.getBool(kHardwareSection, "ECUChannels", hw.ECUChannels);
    hw.HideAnalogs = settings.getBool(kHardwareSection, "HideAnalogs", hw.HideAnalogs);
    hw.ECUChannelCount = readInt16(settings, kHardwareSection, "ECUChannelCount", hw.ECUChannelCount);
    hw.DefaultDash = readInt16(settings, kHardwareSection, "DefaultDash", hw.DefaultDash);
    return hw;
}

platform::SettingsValues hardwareSettingValues(const HardwareSettings& hw) {
    // The names must stay the same as those loadHardwareSettings asks for, or a saved value would
    // not be found again.
    return {std::string(kHardwareSection),
            {{"Level", std::to_string(hw.Level)},
             {"ECUChannels", std::string(platform::boolSettingText(hw.ECUChannels))},
             {"HideAnalogs", std::string(platform::boolSettingText(hw.HideAnalogs))},
             {"ECUChannelCount", std::to_string(hw.ECUChannelCount)},
             {"DefaultDash", std::to_string(hw.DefaultDash)}}};
}

BrowserPlacement loadBrowserPlacement(const platform::SettingsStore& settings) {
    BrowserPlacement p;
    p.top = settings.getInt(kCalsSection, "Top", p.top);
    p.left = settings.getInt(kCalsSection, "Left", p.left);
    p.height = settings.getInt(kCalsSection, "Height", p.height);
    p.width = settings.getInt(kCalsSection, "Width", p.width);
    // The only 16-bit field of the placement, hence the narrowing read; the other four are taken
    // at full width.
    p.state = readInt16(settings, kCalsSection, "State", p.state);
    return p;
}

platform::Status saveBrowserPlacement(platform::SettingsStore& settings, const BrowserPlacement& p) {
    return saveAll(settings, kCalsSection,
                   {{"Top", std::to_string(p.top)},
                    {"Left", std::to_string(p.left)},
                    {"Height", std::to_string(p.height)},
                    {"Width", std::to_string(p.width)},
                    {"State", std::to_string(p.state)}});
}

std::string defPaneText(std::string_view dscVersion) { return "Def : " + std::string(dscVersion); }

std::string levelPaneText(int level) { return "Level : " + platform::Format(level, "0.0"); }

std::string accessPaneText(std::string_view levelName) { return "Access : " + std::string(levelName); }

bool zeroNoticeTick(platform::SettingsStore& settings, std::string_view setupDirectory, int currentCar,
                    shared::CarConfig& loaded) {
    // A missing flag is the same as a false one: the tick ends without touching the disk.
    const auto flag = settings.find(kChannelDataSection, shared::kZeroFlagName);
    // A text that is neither true nor false leaves the flag for the next tick.
    if (!flag || !platform::parseBoolSetting(*flag).value_or(false)) return false;

    bool applied = false;
    // Both failure returns below come before the flag is cleared, so a car file that cannot be
    // read or parsed leaves the notice pending for another tick.
    const auto path = shared::carFilePath(std::string(setupDirectory), currentCar);
    std::error_code ec;
    // With the error code overload a failed look does not throw but counts as no file: the offsets
    // are skipped and the flag is still cleared.
    if (std::filesystem::is_regular_file(path, ec)) {
        auto bytes = platform::readFile(path.string());
        if (!bytes) return false;
        // Through the shared car file loader: an older layout is converted, not misread.
        auto scratch = shared::parseCarFile(*bytes);
        if (!scratch) return false;
        // Only ZeroOffset is copied, by channel index, so other values already changed in the
        // loaded record survive.
        for (std::size_t id = 0; id < loaded.AnalogCalibrations.size(); ++id) {
            loaded.AnalogCalibrations[id].ZeroOffset = scratch->AnalogCalibrations[id].ZeroOffset;
        }
        applied = true;
    }
    // Stays alive until the return, so the save of the flag happens within its scope. The result
    // of that save is dropped: the return value tells only whether offsets were copied.
    platform::SettingsStore::Deliberate notice(settings);
    (void)settings.saveBool(kChannelDataSection, shared::kZeroFlagName, false);
    return applied;
}

}  // namespace config

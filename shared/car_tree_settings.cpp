/*
 * Loads and stores the current car number and the placement of the car tree window in the settings
 * store. A car pick is merged against the value read earlier by readCurrentCarValue. For the
 * placement, readCarTreePlacement returns the values together with the names that were absent or
 * unreadable, and saveChangedCarTreePlacement uses those lists to decide what to write. Both
 * placement saves take their names and texts from placementTexts, so changes are judged on the
 * text that would be stored.
 */
#include "shared/car_tree_settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <utility>

#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"

namespace shared {

int currentCarFromText(std::string_view text) {
    const double value = platform::Val(text);
    // Values such as 0, 2.5 or 11 fail this test and fall back to car 1, so callers get a number
    // from 1 to 10.
    if (value >= 1 && value <= 10 && value == std::floor(value)) return static_cast<int>(value);
    return 1;
}

int loadCurrentCar(const platform::SettingsStore& settings) {
    return currentCarFromText(settings.getString(kCurrentCarSection, kCurrentCarName, "1"));
}

platform::Status saveCurrentCar(platform::SettingsStore& settings, int car) {
    return settings.saveString(kCurrentCarSection, kCurrentCarName, std::to_string(car));
}

platform::Result<platform::SettingsValues> readCurrentCarValue(const platform::SettingsStore& settings) {
    const std::string_view names[] = {kCurrentCarName};
    return platform::readSettingsValues(settings, kCurrentCarSection, names);
}

platform::Status pickCurrentCar(platform::SettingsStore& settings, const platform::SettingsValues& read,
                                int car, const platform::WriteIntent& intent) {
    platform::SettingsValues window = read;
    // The comparison is with the car the stored text stands for, not with the text itself. Picking
    // car 1 while nothing is stored leaves window equal to read, so this side brings no change to
    // the merge.
    if (currentCarFromText(read.find(kCurrentCarName).value_or("1")) != car)
        window.set(kCurrentCarName, std::to_string(car));
    return platform::saveSettingsMerged(settings, std::span(&read, 1), std::span(&window, 1), intent);
}

namespace {

std::string floatText(float v) {
    char buf[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float, so
    // equal texts mean equal values. It writes no terminating zero, hence the string is built up
    // to res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

float readFloat(const platform::SettingsStore& s, std::string_view name, float def) {
    const auto text = s.find(kCarTreeSection, name);
    // The default covers an absent value only; text that is present goes through Val whatever it
    // holds, and readCarTreePlacement reports separately whether it was readable.
    if (!text) return def;
    return static_cast<float>(platform::Val(*text));
}

// The values in the order they are written, each as stored text.
std::array<std::pair<std::string_view, std::string>, 8> placementTexts(const CarTreePlacement& p) {
    // The order matters beyond writing: saveChangedCarTreePlacement pairs two of these arrays by
    // index.
    return {{
        {"Top", std::to_string(p.top)},
        {"Left", std::to_string(p.left)},
        {"Height", std::to_string(p.height)},
        {"Width", std::to_string(p.width)},
        {"State", std::to_string(p.state)},
        {"vDivider", floatText(p.vDivider)},
        {"Active", std::string(platform::boolSettingText(p.active))},
        {"hDivider", floatText(p.hDivider)},
    }};
}

}  // namespace

CarTreePlacementRead readCarTreePlacement(const platform::SettingsStore& settings) {
    CarTreePlacementRead read;
    // A reference into the result, whose initial values also serve as the defaults for all
    // settings below except Active.
    CarTreePlacement& p = read.placement;
    p.active = settings.getBool(kCarTreeSection, "Active", false);
    p.top = settings.getInt(kCarTreeSection, "Top", p.top);
    p.left = settings.getInt(kCarTreeSection, "Left", p.left);
    p.height = settings.getInt(kCarTreeSection, "Height", p.height);
    p.width = settings.getInt(kCarTreeSection, "Width", p.width);
    p.state = static_cast<std::int16_t>(settings.getInt(kCarTreeSection, "State", p.state));
    p.vDivider = readFloat(settings, "vDivider", p.vDivider);
    p.hDivider = readFloat(settings, "hDivider", p.hDivider);
    // Only the names are used here; the stored text is looked up again, because the getters above
    // do not tell a default from a stored value.
    for (const auto& [name, text] : placementTexts(p)) {
        const auto stored = settings.find(kCarTreeSection, name);
        if (!stored) {
            read.absent.emplace_back(name);
            continue;
        }
        const bool readable = name == "Active" ? platform::parseBoolSetting(*stored).has_value()
                              : name == "vDivider" || name == "hDivider"
                                  ? platform::parseNumberSetting(*stored).has_value()
                                  : platform::parseIntSetting(*stored).has_value();
        if (!readable) read.unreadable.emplace_back(name);
    }
    return read;
}

CarTreePlacement loadCarTreePlacement(const platform::SettingsStore& settings) {
    return readCarTreePlacement(settings).placement;
}

platform::Status saveCarTreePlacement(platform::SettingsStore& settings, const CarTreePlacement& p) {
    for (const auto& [name, text] : placementTexts(p)) {
        auto st = settings.saveString(kCarTreeSection, name, text);
        // The first failure ends the save, and the values after it are not attempted.
        if (!st) return st;
    }
    return platform::Status::success();
}

platform::Status saveChangedCarTreePlacement(platform::SettingsStore& settings, const CarTreePlacement& now,
                                             const CarTreePlacement& opened,
                                             const CarTreePlacementRead& read) {
    const auto before = placementTexts(opened);
    const auto after = placementTexts(now);
    const auto named = [](const std::vector<std::string>& names, std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (std::size_t k = 0; k < after.size(); ++k) {
        const std::string_view name = after[k].first;
        // An unchanged value is skipped unless it was absent when read, so a missing vDivider is
        // written even if it is still 0.6. An unreadable value is skipped even when the window
        // changed it, which leaves its stored text as it was.
        if ((after[k].second == before[k].second && !named(read.absent, name)) ||
            named(read.unreadable, name))
            continue;
        auto st = settings.saveString(kCarTreeSection, name, after[k].second);
        if (!st) return st;
    }
    return platform::Status::success();
}

}  // namespace shared
